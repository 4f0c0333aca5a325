#include "platform/processes/DisplayDeadlines.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = DisplayDeadlines::Clock;

// A connected pair of local sockets; the keeper watches the first end.
class SocketPair
{
public:
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_ends); }
    ~SocketPair()
    {
        for (const int end : m_ends)
            ::close(end);
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;

    int watched() const { return m_ends[0]; }
    bool isOpen() const { return m_ends[0] >= 0 && m_ends[1] >= 0; }

    // Whether the watched end's reading side is shut down within `timeoutMs`: the
    // other end never writes, so the only thing to read is an end of file.
    bool shutWithin(int timeoutMs) const
    {
        pollfd readable{m_ends[0], POLLIN, 0};
        char byte = 0;
        return ::poll(&readable, 1, timeoutMs) == 1 && ::recv(m_ends[0], &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_ends[2] = {-1, -1};
};

// A watch added after a later one wakes the keeper for its own deadline; each is
// shut down once it is due and then no longer kept.
TEST(DisplayDeadlinesTest, EachSocketIsShutDownAtItsOwnDeadline)
{
    DisplayDeadlines deadlines;
    SocketPair later;
    SocketPair sooner;
    SocketPair due;
    ASSERT_TRUE(later.isOpen() && sooner.isOpen() && due.isOpen());
    const DisplayDeadlines::Ticket far = deadlines.watch(later.watched(), Clock::now() + 1h);
    deadlines.watch(sooner.watched(), Clock::now() + 50ms);
    deadlines.watch(due.watched(), Clock::now());
    EXPECT_TRUE(sooner.shutWithin(kPatienceMs));
    EXPECT_TRUE(due.shutWithin(kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return deadlines.watching() == 1; }, kPatienceMs));
    EXPECT_FALSE(later.shutWithin(0));
    deadlines.forget(far);
    EXPECT_EQ(deadlines.watching(), 0);
}

// A watch forgotten before its deadline is never acted on, so the socket's number
// may be closed and reused at once: the keeper shuts a later watch down and leaves
// the forgotten socket alone.
TEST(DisplayDeadlinesTest, AForgottenSocketIsNeverShutDown)
{
    DisplayDeadlines deadlines;
    SocketPair forgotten;
    SocketPair watched;
    ASSERT_TRUE(forgotten.isOpen() && watched.isOpen());
    const Clock::time_point deadline = Clock::now() + 500ms;
    deadlines.forget(deadlines.watch(forgotten.watched(), deadline));
    if (Clock::now() >= deadline)
        GTEST_SKIP() << "the watch was not forgotten before its deadline on this busy machine";
    deadlines.watch(watched.watched(), deadline + 100ms);
    EXPECT_TRUE(watched.shutWithin(kPatienceMs));
    EXPECT_FALSE(forgotten.shutWithin(0));
    EXPECT_EQ(deadlines.watching(), 0);
}

// Going, the keeper waits for no deadline it still keeps and shuts nothing down.
TEST(DisplayDeadlinesTest, TheKeeperGoesWithoutWaitingForADeadline)
{
    SocketPair kept;
    ASSERT_TRUE(kept.isOpen());
    auto deadlines = std::make_unique<DisplayDeadlines>();
    deadlines->watch(kept.watched(), Clock::now() + 1h);
    QThreadPool closing;
    const QFuture<void> gone = QtConcurrent::run(&closing, [&deadlines] { deadlines.reset(); });
    ASSERT_TRUE(waitFor(gone)) << "the keeper waited for its deadline";
    closing.waitForDone(); // what the worker did comes before the rest
    EXPECT_FALSE(kept.shutWithin(0));
}

} // namespace
