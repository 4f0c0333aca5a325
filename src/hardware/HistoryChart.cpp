/*
 * Builds the free-space chart from the storage samples. HistoryChartScale maps the samples into a
 * unit square, and the labels show the scale's top and bottom as byte counts.
 */
#include "hardware/HistoryChart.h"

#include "hardware/HardwareTexts.h"
#include "hardware/HistoryChartScale.h"
#include "util/Lenient.h"
#include "util/Text.h"

namespace {

QString bytesLabel(double value)
{
    // A value that Lenient::truncated cannot turn into a whole number shows as 0 bytes.
    return formatBytes(Lenient::truncated(value).value_or(0));
}

} // namespace

HistoryChart::HistoryChart(const QList<StorageHistory::Sample>& samples, const QDateTime& now, const QColor& tint,
                           QWidget* parent)
    : LineChart(tint, parent)
{
    setFixedHeight(chartHeight);
    const HistoryChartScale scale(samples, now);
    // With a 1×1 size, each point lies between 0 and 1 on both axes.
    setPoints(scale.points(QSizeF(1, 1)));
    setValueLabels(bytesLabel(scale.hi()), bytesLabel(scale.lo()));
    setCaptions(QStringLiteral("30 days ago"), QStringLiteral("now"));
    setAccessibleName(QStringLiteral("Storage history"));
    // With no sample, the chart keeps its accessible name but gets no description.
    if (!samples.isEmpty())
        setAccessibleDescription(formatBytes(samples.last().free) + QStringLiteral(" free now, ")
                                 + HardwareTexts::historyChange(samples, now));
}

#include "moc_HistoryChart.cpp"
