#include "util/DecodingBudget.h"
#include "util/PictureLimit.h"

#include "support/Wait.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool waitForWaiting(const DecodingBudget& budget, qsizetype count)
{
    return QTest::qWaitFor([&] { return budget.waiting() == count; }, kPatienceMs);
}

// Many threads asking at once never hold more than the budget together; what asks
// for more than the whole budget is refused at once.
TEST(DecodingBudgetTest, NeverHoldsMoreThanTheBudget)
{
    DecodingBudget budget(100);
    EXPECT_FALSE(budget.reserve(101));
    std::atomic<int> inside = 0, most = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const std::optional<DecodingBudget::Reservation> held = budget.reserve(40);
                ASSERT_TRUE(held);
                const int now = ++inside;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                --inside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(most, 2);
    EXPECT_LE(budget.peak(), 100);
    EXPECT_EQ(budget.waiting(), 0);
    EXPECT_TRUE(budget.reserve(100)) << "everything was given back";
}

// A large reservation that waits is not passed over by a small one asked for after
// it, though the small one would fit at once.
TEST(DecodingBudgetTest, LetsReservationsInInTheOrderAsked)
{
    DecodingBudget budget(100);
    std::optional<DecodingBudget::Reservation> first = budget.reserve(60);
    std::vector<int> order;
    std::mutex ordering;
    const auto ask = [&](qint64 bytes, int name) {
        return std::thread([&, bytes, name] {
            const std::optional<DecodingBudget::Reservation> held = budget.reserve(bytes);
            const std::lock_guard lock(ordering);
            order.push_back(name);
        });
    };
    std::thread large = ask(80, 1);
    ASSERT_TRUE(waitForWaiting(budget, 1));
    std::thread small = ask(10, 2);
    ASSERT_TRUE(waitForWaiting(budget, 2));
    first.reset();
    large.join();
    small.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(DecodingBudgetTest, AReservationMovedIsGivenBackOnce)
{
    DecodingBudget budget(100);
    std::optional<DecodingBudget::Reservation> held = budget.reserve(70);
    std::optional<DecodingBudget::Reservation> none = budget.reserve(0);
    DecodingBudget::Reservation moved = std::move(*held);
    held.reset();
    std::atomic<bool> got = false;
    std::thread other([&] {
        budget.reserve(70);
        got = true;
    });
    ASSERT_TRUE(waitForWaiting(budget, 1));
    EXPECT_FALSE(got);
    moved = std::move(*none);
    other.join();
    EXPECT_TRUE(got);
}

// What a decode asks of the budget, by its header: a photograph read line by line at
// an eighth of its size asks little, a progressive one all its coefficients, and a
// picture of another format its whole stored size.
TEST(DecodingBudgetTest, APictureAsksWhatItsHeaderSaysItsDecodingHolds)
{
    JpegFrame::Frame photo{QSize(4000, 3000), {{2, 2}, {1, 1}, {1, 1}}, false};
    const qint64 baseline = PictureLimit::decodingBytes("jpeg", photo.size, QSize(500, 375), photo);
    EXPECT_EQ(baseline, 500 * 375 * 4);
    photo.wholeCoefficients = true;
    EXPECT_EQ(PictureLimit::decodingBytes("jpeg", photo.size, QSize(500, 375), photo), baseline + photo.coefficientBytes());
    EXPECT_EQ(photo.coefficientBytes(), (500LL * 376 + 2 * 250LL * 188) * 128);
    // Decoded at a quarter, then scaled.
    EXPECT_EQ(PictureLimit::decodingBytes("jpeg", QSize(4000, 3000), QSize(768, 576), std::nullopt),
              1000 * 750 * 4 + 768 * 576 * 4 + 4000LL * 3000 * 6);

    const JpegFrame::Frame claiming{QSize(9000, 8000), {{2, 2}, {1, 1}, {1, 1}}, true};
    const qint64 hostile = PictureLimit::decodingBytes("jpeg", claiming.size, QSize(1125, 1000), claiming);
    EXPECT_GT(hostile * 2, PictureLimit::decodingBudget) << "one at a time";
    EXPECT_LE(hostile, PictureLimit::decodingBudget);
    const JpegFrame::Frame larger{QSize(14000, 14000), {{2, 2}, {1, 1}, {1, 1}}, true};
    EXPECT_GT(PictureLimit::decodingBytes("jpeg", larger.size, QSize(875, 875), larger), PictureLimit::decodingBudget);

    EXPECT_EQ(PictureLimit::decodingBytes("png", QSize(8000, 6000), QSize(512, 384), std::nullopt),
              8000LL * 6000 * 4 + 512 * 384 * 4);
    EXPECT_EQ(PictureLimit::decodingBytes("gif", QSize(300, 200), QSize(), std::nullopt), 300 * 200 * 4);
    EXPECT_GT(PictureLimit::decodingBytes("png", QSize(), QSize(512, 512), std::nullopt), 0);
}

} // namespace
