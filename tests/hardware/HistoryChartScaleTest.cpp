#include "hardware/HistoryChartScale.h"

#include <gtest/gtest.h>

namespace {

using Sample = StorageHistory::Sample;

const QDateTime kChartNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
const QSizeF kPlot(300, 120);

Sample at(qint64 secondsAgo, qint64 free)
{
    return {kChartNow.addSecs(-secondsAgo), free, 1000};
}

struct Scaling
{
    const char* name;
    QList<Sample> samples;
    double hi;
    double lo;
    QList<QPointF> points;
};

class ChartScaling : public ::testing::TestWithParam<Scaling>
{};

TEST_P(ChartScaling, ScaleAndPoints)
{
    const HistoryChartScale scale(GetParam().samples, kChartNow);
    EXPECT_DOUBLE_EQ(scale.hi(), GetParam().hi);
    EXPECT_DOUBLE_EQ(scale.lo(), GetParam().lo);
    const QList<QPointF> points = scale.points(kPlot);
    ASSERT_EQ(points.size(), GetParam().points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x(), GetParam().points[i].x(), 1e-9) << i;
        EXPECT_NEAR(points[i].y(), GetParam().points[i].y(), 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartScaling,
    ::testing::Values(
        // Nothing: a scale of 1 byte down to 0, no points.
        Scaling{"Empty", {}, 1.1, 0, {}},
        // One sample: hi 1.1 × free, lo 0.95 × free; the point sits two thirds down.
        Scaling{"OneSample", {at(0, 100)}, 110, 95, {{300, 80}}},
        // A flat series scales like one sample: a line two thirds down.
        Scaling{"Flat", {at(15 * 86'400, 100), at(0, 100)}, 110, 95, {{150, 80}, {300, 80}}},
        // lo would be negative: it is raised to 0, and a sample at 0 lies on the bottom.
        Scaling{"TouchesZero", {at(30 * 86'400, 0), at(0, 100)}, 110, 0, {{0, 120}, {300, 120 - 100.0 / 110 * 120}}},
        // Older than 30 days: at the left edge; in the future: at the right edge.
        Scaling{"OutsideTheWindow", {at(40 * 86'400, 100), at(-3600, 100)}, 110, 95, {{0, 80}, {300, 80}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ChartScaleTest, TheRangeIsNeverBelowOneByte)
{
    // hi − lo = 0.15 bytes: the range is taken as 1, so the point stays inside.
    const HistoryChartScale scale({at(0, 1)}, kChartNow);
    const QPointF point = scale.pointOf(at(0, 1), kPlot);
    EXPECT_NEAR(point.y(), 120 - (1 - 0.95) * 120, 1e-9);
}

} // namespace
