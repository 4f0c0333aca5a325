/*
 * Builds one row per maintenance task (an icon tile, a title with a lock when the command asks for
 * the password, a wrapped detail line, a spinner and a Run button) and keeps every row in step
 * with the model. The constructor makes the rows through makeRow, keeps them in m_rows in table
 * order, lays them out under a heading, then ties three model signals to showRuns and calls it
 * once. A press of Run hands the task to the model, whose signals then redraw all rows.
 */
#include "performance/MaintenanceCard.h"

#include "platform/desktop/Symbols.h"
#include "performance/Performance.h"
#include "performance/PerformanceModel.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/controls/GlassButton.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MaintenanceCard::MaintenanceCard(PerformanceModel& model, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_tint(tint)
{
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    for (const MaintenanceTask& task : Performance::tasks()) {
        m_rows.append(makeRow(task));
        rows->addWidget(m_rows.last().widget);
    }
    QVBoxLayout* column = Boxes::column(this, 12);
    column->addWidget(TextLabel::oneLine(QStringLiteral("Maintenance"), Symbols::textFont(14, QFont::DemiBold)));
    column->addLayout(rows);
    // Each of these signals redraws every row, so one changed status refreshes the whole card.
    connect(&m_model, &PerformanceModel::runningChanged, this, &MaintenanceCard::showRuns);
    connect(&m_model, &PerformanceModel::statusChanged, this, &MaintenanceCard::showRuns);
    connect(&m_model, &PerformanceModel::availabilityChanged, this, &MaintenanceCard::showRuns);
    // Details start empty and no signal has fired yet, so without this first pass the rows would
    // show no text until the model next changed.
    showRuns();
}

// Linear search by task id. The pointer points into m_rows, which is filled only in the
// constructor, so it stays valid for the card's life; an unknown id gives null, which each
// accessor passes on.
const MaintenanceCard::Row* MaintenanceCard::find(const QString& id) const
{
    for (const Row& row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

QWidget* MaintenanceCard::row(const QString& id) const
{
    return find(id) ? find(id)->widget : nullptr;
}

TextLabel* MaintenanceCard::detail(const QString& id) const
{
    return find(id) ? find(id)->detail : nullptr;
}

GlassButton* MaintenanceCard::runButton(const QString& id) const
{
    return find(id) ? find(id)->run : nullptr;
}

Spinner* MaintenanceCard::spinner(const QString& id) const
{
    return find(id) ? find(id)->spinner : nullptr;
}

// A result replaces the detail, in the accent colour; the running command shows a
// spinner in place of its button, and every other button is off meanwhile. A task
// that cannot run here says why instead, and asks for no password.
void MaintenanceCard::showRuns()
{
    for (const Row& row : m_rows) {
        const QString unavailable = m_model.unavailable(row.task);
        const bool available = unavailable.isEmpty();
        const auto status = m_model.status().constFind(row.id);
        const bool hasStatus = status != m_model.status().constEnd();
        // Priority: a stored result, then the task's own detail, then the reason it cannot run, so
        // a result stays shown even if the program later proves missing.
        row.detail->setText(hasStatus ? *status : available ? row.task.detail : unavailable);
        row.detail->setColor(hasStatus ? m_tint : Theme::softText());
        // Null for a task that does not ask for the password or has no counterpart here; hidden
        // once the model finds the program missing.
        if (row.lock)
            row.lock->setVisible(available);
        const bool running = m_model.running() == row.id;
        row.spinner->setVisible(running);
        row.run->setVisible(!running);
        // running() is empty when nothing runs. Example: while dns runs, its row shows the spinner
        // and hides Run, and the ram row's Run stays visible but disabled and dimmed.
        row.run->setEnabled(available && !m_model.running());
        Dimming::set(row.run, !row.run->isEnabled());
    }
}

MaintenanceCard::Row MaintenanceCard::makeRow(const MaintenanceTask& task)
{
    auto* widget = new QWidget;
    widget->setObjectName(task.id);
    AccessibleKit::setItemName(widget, task.title);
    QHBoxLayout* line = Boxes::row(widget, 10);
    line->addWidget(new SymbolTile(task.icon, 28, {7, 13, Theme::withOpacity(m_tint, 0.25), Theme::white()}), 0,
                    Qt::AlignTop);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(TextLabel::oneLine(task.title, Symbols::textFont(13, QFont::Medium)));
    SymbolImage* lock = nullptr;
    if (task.admin && task.command.isAvailable()) { // a task that runs nothing asks for nothing
        lock = new SymbolImage(QStringLiteral("lock.fill"), 9, Theme::faintText());
        lock->setObjectName(QStringLiteral("lock"));
        lock->setToolTip(QStringLiteral("Asks for your password"));
        titleLine->addWidget(lock);
    }
    titleLine->addStretch(1);
    TextLabel* detail = TextLabel::wrapped({}, Symbols::textFont(11), Theme::softText());
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleLine);
    texts->addWidget(detail);
    line->addLayout(texts, 1);

    auto* spinner = new Spinner;
    auto* run = new GlassButton(QStringLiteral("Run"));
    // The task is copied into the lambda, and the model is the context, so the connection ends
    // with the model. The model's run refuses only unavailable tasks, so keeping a second command
    // from starting rests on the buttons disabled in showRuns.
    connect(run, &GlassButton::clicked, &m_model, [this, task] { m_model.run(task); });
    line->addWidget(spinner, 0, Qt::AlignTop);
    line->addWidget(run, 0, Qt::AlignTop);
    return {task.id, widget, detail, run, spinner, lock, task};
}

#include "moc_MaintenanceCard.cpp"
