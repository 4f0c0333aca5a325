/*
 * Tests SmartScan with fake steps. FakeSteps hands the flow three scan callbacks, a clean callback
 * and a query of whether items were removed. Each scan returns a started future that the test
 * finishes when it likes, and the clean returns a byte count the test supplies. A parameterised
 * test finishes the three scans in all six orders and expects results only after the last one.
 * Other tests cover where a clean leads and the static figure helpers.
 */
#include "smartscan/SmartScan.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QSignalSpy>

#include <array>
#include <memory>

namespace {

// Steps whose scans end when the test says, in any order.
class FakeSteps
{
public:
    // The callbacks capture this, so the fake must outlive the SmartScan that holds them.
    SmartScan::Steps steps()
    {
        auto scan = [this](int index) {
            return [this, index] {
                // Each call counts a start and replaces that scan's promise, so a rerun gets a
                // fresh, unfinished one.
                ++started[index];
                promises[index] = std::make_shared<QPromise<void>>();
                promises[index]->start();
                return promises[index]->future();
            };
        };
        // Three scan callbacks, then the clean, then the removed-items query, in the order Steps
        // takes them.
        return {scan(0), scan(1), scan(2),
                [this](bool toTrash) {
                    cleanedToTrash = toTrash;
                    clean = std::make_shared<QPromise<qint64>>();
                    clean->start();
                    return clean->future();
                },
                [this] { return removedItems; }};
    }

    void finish(int index) { promises[index]->finish(); }

    std::array<std::shared_ptr<QPromise<void>>, 3> promises;
    std::array<int, 3> started{};
    std::shared_ptr<QPromise<qint64>> clean;
    // Stays empty until a clean is started; then holds the toTrash it was given.
    std::optional<bool> cleanedToTrash;
    bool removedItems = false;
};

class SmartScanOrder : public ::testing::TestWithParam<std::array<int, 3>>
{
};

TEST_P(SmartScanOrder, ResultsOnlyOnceAllThreeScansHaveFinished)
{
    FakeSteps fake;
    SmartScan flow(fake.steps());
    EXPECT_EQ(flow.phase(), SmartScan::Phase::idle);
    flow.runScan();
    EXPECT_EQ(flow.phase(), SmartScan::Phase::scanning);
    // runScan starts all three scans in one call, each exactly once.
    EXPECT_EQ(fake.started, (std::array<int, 3>{1, 1, 1})); // all three at once

    QSignalSpy changed(&flow, &SmartScan::phaseChanged);
    for (int step = 0; step < 3; ++step) {
        fake.finish(GetParam()[step]);
        QCoreApplication::processEvents();
        const bool last = step == 2;
        // The move to results may come after the last finish is processed, so it is waited for.
        if (last)
            ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::results; }, kPatienceMs));
        else
            EXPECT_EQ(flow.phase(), SmartScan::Phase::scanning);
    }
    // Three finishes bring exactly one phase change: scanning to results.
    EXPECT_EQ(changed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(SmartScan, SmartScanOrder,
                         ::testing::Values(std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 1},
                                           std::array<int, 3>{1, 0, 2}, std::array<int, 3>{1, 2, 0},
                                           std::array<int, 3>{2, 0, 1}, std::array<int, 3>{2, 1, 0}));

TEST(SmartScanClean, DoneWhenBytesWereFreedElseBackToResults)
{
    FakeSteps fake;
    SmartScan flow(fake.steps());
    flow.runScan();
    for (int i = 0; i < 3; ++i)
        fake.finish(i);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::results; }, kPatienceMs));

    flow.clean(true);
    EXPECT_EQ(flow.phase(), SmartScan::Phase::cleaning);
    EXPECT_EQ(fake.cleanedToTrash, true);
    // A result of 0 bytes with no items removed sends the flow back to results, and freed stays 0.
    fake.clean->addResult(0); // cancelled, or nothing freed
    fake.clean->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::results; }, kPatienceMs));
    EXPECT_EQ(flow.freed(), 0);

    flow.clean(false);
    // One byte freed is enough to reach done, and freed reports it.
    fake.clean->addResult(1);
    fake.clean->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::done; }, kPatienceMs));
    EXPECT_EQ(flow.freed(), 1);
    EXPECT_EQ(fake.cleanedToTrash, false);

    // Emptying the Trash of items this app had put there frees nothing new, yet it cleaned.
    flow.runScan();
    for (int i = 0; i < 3; ++i)
        fake.finish(i);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::results; }));
    flow.clean(false);
    // No bytes freed, but items were removed, so the flow still counts as done, with 0 freed.
    fake.removedItems = true;
    fake.clean->addResult(0);
    fake.clean->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.phase() == SmartScan::Phase::done; }));
    EXPECT_EQ(flow.freed(), 0);
}

TEST(SmartScanFigures, BigFilesFromHalfAGigabyte)
{
    auto file = [](qint64 size) {
        LargeFile found;
        found.size = size;
        return found;
    };
    // The cut is 500,000,000 bytes: 499,999,999 is left out and 500,000,000 is kept.
    const QList<LargeFile> files{file(2'000'000'000), file(499'999'999), file(500'000'000), file(100)};
    const QList<LargeFile> big = SmartScan::bigFiles(files);
    ASSERT_EQ(big.size(), 2);
    EXPECT_EQ(big[0].size, 2'000'000'000);
    EXPECT_EQ(big[1].size, 500'000'000);
    // The kept files sum to 2,000,000,000 + 500,000,000 = 2,500,000,000, past the 32-bit range.
    EXPECT_EQ(SmartScan::sizeOf(big), 2'500'000'000);
    EXPECT_TRUE(SmartScan::bigFiles({file(499'999'999)}).isEmpty());
}

TEST(SmartScanFigures, CurrentStep)
{
    const QString path = QStringLiteral("~/Music/a");
    // While a category is scanned, its name is the step. On results, the flag picks the path, or
    // "Finishing up" when false.
    EXPECT_EQ(SmartScan::currentStep(CleanupModel::Phase::scanningCategory(QStringLiteral("Log Files")), true, path),
              QStringLiteral("Log Files"));
    EXPECT_EQ(SmartScan::currentStep(CleanupModel::Phase::results, true, path), path);
    EXPECT_EQ(SmartScan::currentStep(CleanupModel::Phase::results, false, path), QStringLiteral("Finishing up"));
}

} // namespace
