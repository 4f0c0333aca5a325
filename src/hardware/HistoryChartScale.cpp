/*
 * Turns storage samples into chart points. The constructor fixes the value range from the samples'
 * free bytes, and pointOf places each sample by its date within the 30 days before now.
 */
#include "hardware/HistoryChartScale.h"

#include <algorithm>

HistoryChartScale::HistoryChartScale(const QList<StorageHistory::Sample>& samples, const QDateTime& now)
    : m_samples(samples)
    , m_start(now.addSecs(-spanSeconds))
{
    // With no sample, these starting values give hi 1.1 and lo 0.
    double maxV = 1;
    double minV = 0;
    if (!samples.isEmpty()) {
        const auto [low, high] = std::minmax_element(
            samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.free < b.free; });
        maxV = double(high->free);
        minV = double(low->free);
    }
    m_hi = maxV * 1.1;
    // The room below is half the samples' spread plus 5 % of the top, floored at 0. Free space of
    // 100 and 200 GB gives hi 220 GB and lo 100 − 50 − 10 = 40 GB.
    m_lo = std::max(0.0, minV - (maxV - minV) * 0.5 - maxV * 0.05);
}

QPointF HistoryChartScale::pointOf(const StorageHistory::Sample& sample, const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    // A sample from 15 days ago lands at half the width. Older or future dates are clamped to the
    // edges below.
    const double x = double(m_start.msecsTo(sample.date)) / 1000.0 / double(spanSeconds) * w;
    // The floor of 1 keeps a zero range from dividing by zero.
    const double range = std::max(m_hi - m_lo, 1.0);
    // y grows downward, so more free space sits higher on the chart.
    const double y = h - (double(sample.free) - m_lo) / range * h;
    return {std::max(std::min(x, w), 0.0), std::max(std::min(y, h), 0.0)};
}

QList<QPointF> HistoryChartScale::points(const QSizeF& size) const
{
    QList<QPointF> list;
    list.reserve(m_samples.size());
    for (const StorageHistory::Sample& sample : m_samples)
        list.append(pointOf(sample, size));
    return list;
}
