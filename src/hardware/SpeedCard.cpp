/*
 * Shows the internet speed test. showState rebuilds the card's body whenever the model's speed,
 * running or error state changes. It shows a progress block while a test runs, the result tiles
 * once a result exists, and an invitation text otherwise. While a test runs, a 500 ms timer
 * updates the progress bar and text from the time since the test started, using the widgets the
 * current progress block created. The button starts a test through the model and is disabled and
 * dimmed while one runs.
 */
#include "hardware/SpeedCard.h"

#include "hardware/HardwareModel.h"
#include "hardware/HardwareTexts.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/charts/FillBar.h"
#include "ui/containers/Panel.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QColor ratingColor(SpeedResult::Rating rating)
{
    switch (rating) {
    case SpeedResult::Rating::low:
        return HardwareTexts::red();
    case SpeedResult::Rating::medium:
        return HardwareTexts::amber();
    case SpeedResult::Rating::high:
        return HardwareTexts::green();
    // An unknown rating falls through to the faint text colour.
    case SpeedResult::Rating::unknown:
        break;
    }
    return Theme::faintText();
}

} // namespace

SpeedCard::SpeedCard(HardwareModel& model, Clock now, QWidget* parent)
    : HardwareCard(QStringLiteral("Internet speed"), QStringLiteral("wifi"), tint(), 12, parent)
    , m_model(model)
    , m_now(std::move(now))
    , m_button(new GlassButton(QStringLiteral("Test internet speed"), QStringLiteral("speedometer")))
    , m_state(new QWidget)
{
    // The layout of m_state is emptied and refilled by each showState.
    Boxes::column(m_state, 12);
    addRow(m_state);
    auto* buttonRow = new QWidget;
    QHBoxLayout* layout = Boxes::row(buttonRow, 0);
    // The stretch pushes the button to the right edge.
    layout->addStretch(1);
    layout->addWidget(m_button);
    addRow(buttonRow);
    m_progressTimer.setInterval(500);
    connect(&m_progressTimer, &QTimer::timeout, this, &SpeedCard::showProgress);
    connect(m_button, &GlassButton::clicked, this, [this] { m_model.runSpeedTest(); });
    // All three signals lead to a full rebuild, so the card never mixes old and new state.
    for (auto signal : {&HardwareModel::speedChanged, &HardwareModel::speedRunningChanged,
                        &HardwareModel::speedErrorChanged})
        connect(&m_model, signal, this, &SpeedCard::showState);
    // Draws the current state at once, since a test may already be running or finished.
    showState();
}

QWidget* SpeedCard::speedTile(const QString& label, double value, const QString& icon, const QColor& tileTint)
{
    auto* tile = new Panel(Theme::white(0.05), 12);
    QHBoxLayout* layout = Boxes::row(tile, 10, {10, 10, 10, 10});
    layout->addWidget(new SymbolImage(icon, 22, tileTint), 0, Qt::AlignVCenter);
    auto* figure = new QWidget;
    QHBoxLayout* figureRow = Boxes::row(figure, 3);
    // The figure and its smaller unit are aligned along their bottom edge.
    figureRow->addWidget(TextLabel::oneLine(HardwareTexts::mbps(value), Symbols::textFont(22, QFont::Bold)), 0,
                         Qt::AlignBottom);
    figureRow->addWidget(TextLabel::oneLine(QStringLiteral("Mbps"), Symbols::textFont(11), Theme::softText()), 0,
                         Qt::AlignBottom);
    layout->addWidget(column({TextLabel::oneLine(label, Symbols::textFont(11), Theme::faintText()), figure}, 1), 0,
                      Qt::AlignVCenter);
    layout->addStretch(1);
    return tile;
}

double SpeedCard::elapsedSeconds() const
{
    const std::optional<QDateTime>& started = m_model.speedStarted();
    // Before a test has started, the elapsed time is 0. msecsTo gives milliseconds, hence the
    // division by 1000.
    return started ? double(started->msecsTo(m_now())) / 1000.0 : 0.0;
}

QWidget* SpeedCard::progressBlock()
{
    auto* block = new QWidget;
    block->setMinimumHeight(70);
    QVBoxLayout* layout = Boxes::column(block, 8);
    m_progressBar = new FillBar(tint(), Theme::white(0.10), 4);
    m_progressBar->setFixedHeight(4);
    m_progressText = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    layout->addWidget(m_progressBar);
    layout->addWidget(m_progressText);
    layout->addStretch(1);
    // Fills the new bar and text at once, instead of after the first 500 ms.
    showProgress();
    return block;
}

void SpeedCard::showProgress()
{
    // The pointers are null whenever no progress block is on show, for example after a rebuild for
    // a finished test.
    if (!m_progressBar)
        return;
    // HardwareTexts turns the elapsed seconds into both the bar's share and the text.
    m_progressBar->setShare(HardwareTexts::speedProgress(elapsedSeconds()));
    m_progressText->setText(HardwareTexts::measuring(elapsedSeconds()));
}

QWidget* SpeedCard::resultBlock(const SpeedResult& result) const
{
    auto* tiles = new QWidget;
    QHBoxLayout* tileRow = Boxes::row(tiles, 14);
    tileRow->addWidget(speedTile(QStringLiteral("Download"), result.download, QStringLiteral("arrow.down.circle.fill"),
                                 tint()),
                       1);
    tileRow->addWidget(speedTile(QStringLiteral("Upload"), result.upload, QStringLiteral("arrow.up.circle.fill"),
                                 QColor(192, 132, 252)),
                       1);
    QList<QWidget*> lines;
    // The responsiveness, idle latency and interface rows appear only for values the result holds;
    // with none of them, only the tiles show.
    if (result.rpm)
        lines.append(row(QStringLiteral("Responsiveness"), HardwareTexts::responsiveness(*result.rpm)));
    if (result.baseRTT)
        lines.append(row(QStringLiteral("Idle latency"), HardwareTexts::latency(*result.baseRTT)));
    if (result.interface)
        lines.append(row(QStringLiteral("Interface"), *result.interface));

    auto* block = new QWidget;
    QVBoxLayout* layout = Boxes::column(block, 12);
    layout->addWidget(tiles);
    if (!lines.isEmpty())
        layout->addWidget(rows(lines));
    return block;
}

void SpeedCard::showState()
{
    QLayout* state = m_state->layout();
    Boxes::clear(state);
    // The old progress widgets go with the cleared layout, so the pointers are reset before a new
    // progress block may set them again.
    m_progressBar = nullptr;
    m_progressText = nullptr;
    const bool running = m_model.speedRunning();
    const std::optional<SpeedResult>& speed = m_model.speed();

    // The rating pill shows only for a finished result. During a rerun it is taken away, even
    // though an old result still exists.
    setTrailing(speed && !running ? new Pill(QStringLiteral("Responsiveness: ") + SpeedResult::label(speed->rating()),
                                             ratingColor(speed->rating()))
                                  : nullptr);
    if (running)
        state->addWidget(progressBlock());
    else if (!speed)
        state->addWidget(TextLabel::wrapped(PlatformWords::speedTestText(), Symbols::textFont(12), Theme::softText()));
    else
        state->addWidget(resultBlock(*speed));
    // An error is shown under whichever block was chosen, so it can sit next to an older result.
    if (m_model.speedError())
        state->addWidget(TextLabel::wrapped(*m_model.speedError(), Symbols::textFont(11), HardwareTexts::red()));

    // The progress timer runs exactly as long as a test runs.
    running ? m_progressTimer.start() : m_progressTimer.stop();
    // Once any result exists, the button offers to test again.
    m_button->setTitle(speed ? QStringLiteral("Test again") : QStringLiteral("Test internet speed"));
    m_button->setEnabled(!running);
    Dimming::set(m_button, running, 0.5);
}

#include "moc_SpeedCard.cpp"
