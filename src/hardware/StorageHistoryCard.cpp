/*
 * Shows the last 30 days of free-space samples as a chart with a change summary, and offers a menu
 * for the low-disk alert threshold. The chart area is rebuilt on each samplesChanged signal. It
 * shows any save error first, then either an empty state when there are fewer than two samples or
 * the chart and its text. The menu writes the choice straight into StorageHistory's setting and
 * updates its own label to match.
 */
#include "hardware/StorageHistoryCard.h"

#include "hardware/HardwareTexts.h"
#include "hardware/HistoryChart.h"
#include "hardware/StorageHistory.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/Divider.h"
#include "ui/controls/FilterMenu.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The menu offers these sizes in decimal GB, after "Off".
constexpr qint64 alertSizes[] = {5, 10, 20, 50, 100};

QWidget* emptyState()
{
    auto* box = new QWidget;
    // The empty state takes the chart's height, so the card keeps its size when the chart replaces
    // it.
    box->setMinimumHeight(HistoryChart::chartHeight);
    QVBoxLayout* layout = Boxes::column(box, 6);
    layout->addStretch(1);
    layout->addWidget(new SymbolImage(QStringLiteral("clock"), 20, Theme::faintText()), 0, Qt::AlignHCenter);
    TextLabel* text = TextLabel::wrapped(QStringLiteral("Collecting data. Brimstack records free space once an hour."),
                                         Symbols::textFont(12), Theme::faintText());
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addStretch(1);
    return box;
}

} // namespace

StorageHistoryCard::StorageHistoryCard(StorageHistory& history, Clock now, QWidget* parent)
    : HardwareCard(QStringLiteral("Free space, last 30 days"), QStringLiteral("chart.xyaxis.line"),
                   HardwareTexts::blue(), 12, parent)
    , m_history(history)
    , m_now(std::move(now))
    , m_chartArea(new QWidget)
{
    // The chart area has its own column, so showHistory can clear and refill it without touching
    // the divider and alert row added below.
    Boxes::column(m_chartArea, 12);
    addRow(m_chartArea);
    addRow(new Divider(Qt::Horizontal, Theme::white(0.1)));
    addRow(alertRow());
    connect(&m_history, &StorageHistory::samplesChanged, this, &StorageHistoryCard::showHistory);
    showHistory();
}

QList<std::pair<QString, QVariant>> StorageHistoryCard::alertChoices()
{
    // "Off" carries 0, which lowDiskAlertGB's reader treats as disabled because it is below 1.
    QList<std::pair<QString, QVariant>> choices{{QStringLiteral("Off"), 0}};
    for (const qint64 size : alertSizes)
        choices.append({alertLabel(size), size});
    return choices;
}

QString StorageHistoryCard::alertLabel(qint64 gigabytes)
{
    // Negative values are labelled "Off" too, matching the "below 1 is off" rule of the setting.
    return gigabytes < 1 ? QStringLiteral("Off") : QString::number(gigabytes) + QStringLiteral(" GB");
}

void StorageHistoryCard::showHistory()
{
    QLayout* layout = m_chartArea->layout();
    // Clearing first stops each samplesChanged signal from adding another chart under the previous
    // one.
    Boxes::clear(layout);
    if (const std::optional<QString>& error = m_history.saveError())
        layout->addWidget(TextLabel::wrapped(*error, Symbols::textFont(11), Theme::orange()));
    const QList<StorageHistory::Sample> samples = m_history.last(30);
    // A single sample gives nothing to draw a line through or compare against, so the placeholder
    // stands in.
    if (samples.size() < 2) {
        layout->addWidget(emptyState());
        return;
    }
    // The card's own clock, rather than the history's, dates the chart and the change text.
    layout->addWidget(new HistoryChart(samples, m_now(), HardwareTexts::blue()));
    layout->addWidget(TextLabel::wrapped(HardwareTexts::historyChange(samples, m_now()), Symbols::textFont(11),
                                         Theme::softText()));
}

QWidget* StorageHistoryCard::alertRow()
{
    auto* line = new QWidget;
    QHBoxLayout* layout = Boxes::row(line, 6);
    layout->addWidget(new SymbolImage(QStringLiteral("bell.badge"), 12, Theme::softText()), 0, Qt::AlignVCenter);
    layout->addWidget(TextLabel::oneLine(QStringLiteral("Alert when free space is below"), Symbols::textFont(12),
                                         Theme::softText()),
                      0, Qt::AlignVCenter);
    layout->addStretch(1);
    m_alertMenu = new FilterMenu({}, alertChoices());
    // Label and selection come from the stored setting, so a value outside the choices, such as
    // 15, is still labelled "15 GB".
    m_alertMenu->setLabel(alertLabel(m_history.lowDiskAlertGB()));
    m_alertMenu->setCurrent(m_history.lowDiskAlertGB());
    m_alertMenu->setFixedWidth(90);
    // A choice is stored first, and only then shown. Choosing "Off" stores 0, and the label
    // becomes "Off".
    connect(m_alertMenu, &FilterMenu::chosen, this, [this](const QVariant& value) {
        m_history.setLowDiskAlertGB(value.toLongLong());
        m_alertMenu->setLabel(alertLabel(value.toLongLong()));
        m_alertMenu->setCurrent(value);
    });
    layout->addWidget(m_alertMenu, 0, Qt::AlignVCenter);
    return line;
}

#include "moc_StorageHistoryCard.cpp"
