#include "platform/formats/DecodingBudget.h"

#include "support/Wait.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <stop_token>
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
// it, though the small one would fit at once; the two do not fit together, so the
// small one comes in only once the large one has gone.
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
    std::thread small = ask(30, 2);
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

// A reservation waiting for memory gives up as soon as its work is stopped, and
// those in line behind it are not held up by it.
TEST(DecodingBudgetTest, AWaitEndsWhenItsWorkIsStopped)
{
    DecodingBudget budget(100);
    std::optional<DecodingBudget::Reservation> first = budget.reserve(60);
    std::stop_source scan;
    std::atomic<bool> refused = false;
    std::thread stopped([&] { refused = !budget.reserve(80, scan.get_token()); });
    ASSERT_TRUE(waitForWaiting(budget, 1));
    std::atomic<bool> got = false;
    std::thread behind([&] { got = bool(budget.reserve(30)); });
    ASSERT_TRUE(waitForWaiting(budget, 2));
    scan.request_stop();
    stopped.join();
    behind.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(got) << "30 fit beside the 60 held once the stopped one left the line";
    EXPECT_EQ(budget.waiting(), 0);
    std::stop_source already;
    already.request_stop();
    EXPECT_TRUE(budget.reserve(40, already.get_token())) << "what is free at once is given, stopped or not";
    EXPECT_FALSE(budget.reserve(50, already.get_token()));
}

} // namespace
