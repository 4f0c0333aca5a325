/*
 * Shows the model's Homebrew log in a shaded band with a spinner, a title, and either Stop or
 * Clear, and keeps it in step with the model. Appends go straight into the log view, while a
 * whole-log change reloads the text. Every append, every log change and every running change ends
 * in refresh(), which sets visibility, the title and which button shows. A single-shot timer,
 * started when a run ends, makes Clear ignore clicks for clearDelayMs.
 */
#include "updater/UpdaterLogPanel.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/containers/Panel.h"
#include "ui/controls/GlassButton.h"
#include "ui/lists/LogView.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "updater/UpdaterModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

UpdaterLogPanel::UpdaterLogPanel(UpdaterModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_spinner(new Spinner)
    , m_title(TextLabel::oneLine({}, Symbols::textFont(13, QFont::DemiBold)))
    , m_stop(new GlassButton(QStringLiteral("Stop"), QStringLiteral("stop.fill")))
    , m_clear(new GlassButton(QStringLiteral("Clear"), QStringLiteral("trash")))
    , m_log(new LogView(150))
{
    connect(m_stop, &GlassButton::clicked, &m_model, &UpdaterModel::stopUpgrade);
    // Clear takes Stop's place when the command ends: a click meant for Stop
    // that lands just after must not wipe the log.
    m_clearDelay.setSingleShot(true);
    m_clearDelay.setInterval(clearDelayMs);
    // The timer is checked when the click arrives, so a click within clearDelayMs of the run
    // ending is dropped, not delayed.
    connect(m_clear, &GlassButton::clicked, &m_model, [this] {
        if (!m_clearDelay.isActive())
            m_model.clearLog();
    });
    // This is connected before the refresh connection below, and Qt calls slots in connection
    // order, so the view already has the new text when refresh() runs.
    connect(&m_model, &UpdaterModel::brewLogAppended, m_log, &LogView::append);
    // A cut or a clear can remove lines, which appending cannot do, so the whole text is set
    // again.
    connect(&m_model, &UpdaterModel::brewLogChanged, this, [this] {
        m_log->setText(m_model.brewLog());
        refresh();
    });
    connect(&m_model, &UpdaterModel::brewLogAppended, this, &UpdaterLogPanel::refresh);
    connect(&m_model, &UpdaterModel::brewRunningChanged, this, &UpdaterLogPanel::refresh);

    auto* band = new Panel(Theme::black(0.15), 0);
    QVBoxLayout* column = Boxes::column(band, 8, {28, 12, 28, 14});
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titleRow->addWidget(m_stop);
    titleRow->addWidget(m_clear);
    column->addLayout(titleRow);
    column->addWidget(m_log);
    Boxes::column(this, 0)->addWidget(band);

    // Loads any log the model already holds, so a panel made during or after a run starts with
    // that output and its state.
    m_log->setText(m_model.brewLog());
    refresh();
}

void UpdaterLogPanel::refresh()
{
    const bool running = m_model.brewRunning();
    // The band hides itself only when nothing runs and the log is empty; for example, Clear with
    // no command running makes the whole panel disappear.
    setVisible(running || !m_model.brewLog().isEmpty());
    m_spinner->setVisible(running);
    m_title->setText(running ? QStringLiteral("Homebrew is working…") : QStringLiteral("Homebrew log"));
    // m_shownRunning marks the running-to-idle edge, so later refreshes from appends or log
    // changes while idle do not restart the hold-back.
    if (m_shownRunning && !running)
        m_clearDelay.start();
    m_shownRunning = running;
    // The keyboard stays on the spot the two buttons share.
    GlassButton* shown = running ? m_stop : m_clear;
    GlassButton* hidden = running ? m_clear : m_stop;
    // The shown button is made visible, and focus moves to it, before the other is hidden, so the
    // focus does not jump elsewhere when the focused button disappears.
    shown->setVisible(true);
    if (hidden->hasFocus())
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
}

#include "moc_UpdaterLogPanel.cpp"
