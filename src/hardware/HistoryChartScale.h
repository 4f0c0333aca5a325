#pragma once

#include "hardware/StorageHistory.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>

// The scales of the free-space chart: 30 days up to now across, the free bytes up
// the side with room above the highest sample and below the lowest (never below 0).
class HistoryChartScale
{
public:
    static constexpr qint64 spanSeconds = 30 * 86'400;

    HistoryChartScale(const QList<StorageHistory::Sample>& samples, const QDateTime& now);

    double hi() const { return m_hi; } // the top of the value scale
    double lo() const { return m_lo; } // the bottom of the value scale

    // A sample's point in a plot area of `size` (origin top left, y down), held inside it.
    QPointF pointOf(const StorageHistory::Sample& sample, const QSizeF& size) const;
    // Every sample's point, in list order.
    QList<QPointF> points(const QSizeF& size) const;

private:
    QList<StorageHistory::Sample> m_samples;
    QDateTime m_start;
    double m_hi;
    double m_lo;
};
