#pragma once

#include "hardware/StorageHistory.h"
#include "ui/charts/LineChart.h"

#include <QDateTime>

// Free space over the last 30 days: each sample's free bytes against its date,
// with the top and bottom of the scale as byte counts.
class HistoryChart : public LineChart
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 120;

    HistoryChart(const QList<StorageHistory::Sample>& samples, const QDateTime& now, const QColor& tint,
                 QWidget* parent = nullptr);
};
