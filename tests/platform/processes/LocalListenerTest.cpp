#include "platform/processes/LocalConnection.h"
#include "platform/processes/LocalListener.h"

#include "support/Forked.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A connection made by hand, to play a peer that misbehaves. System calls only: it
// also runs in a forked child.
int rawConnect(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// What the other end did within `waitMs`: 'a' answered, 'c' closed without a word,
// 't' nothing at all.
char outcome(int fd, int waitMs)
{
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0)
        return 't';
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) > 0 ? 'a' : 'c';
}

// Whether the listener closed `fd` (spinning this thread's event loop meanwhile).
bool closedByListener(int fd)
{
    return QTest::qWaitFor([fd] { return outcome(fd, 0) == 'c'; }, kPatienceMs);
}

class LocalListenerTest : public ::testing::Test
{
protected:
    LocalListener::Answer pong()
    {
        return [this](const QByteArray& line) -> std::optional<QByteArray> {
            ++asked;
            return line == "ping" ? std::optional<QByteArray>("pong") : std::nullopt;
        };
    }

    // Asks from another thread, as another process would, while this thread runs
    // the listener's event loop.
    std::optional<QByteArray> ask(const QByteArray& line, int timeoutMs = kPatienceMs)
    {
        QFuture<std::optional<QByteArray>> answer = QtConcurrent::run([path = socketPath(), line, timeoutMs] {
            LocalConnection connection;
            if (!connection.connectTo(path))
                return std::optional<QByteArray>();
            return connection.ask(line, 64, QDeadlineTimer(timeoutMs));
        });
        return waitFor(answer) ? answer.result() : std::nullopt;
    }

    QString socketPath() const { return dir.path(QStringLiteral("brimstack-test")); }

    TestDir dir;
    int asked = 0;
};

TEST_F(LocalListenerTest, AnswersOneLineFromASocketOnlyThisUserReaches)
{
    {
        LocalListener listener(pong());
        ASSERT_TRUE(listener.listen(socketPath())) << listener.errorString().toStdString();
        EXPECT_EQ(ask("ping"), QByteArray("pong"));
        EXPECT_EQ(ask("other"), std::nullopt);
        EXPECT_EQ(asked, 2);

        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(status.st_mode & 077, 0u);
        // Nothing of the private folder it was made in is left.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("brimstack-test")});
    }
    EXPECT_FALSE(QFile::exists(socketPath()));
}

// What a copy that no longer runs left at the path is replaced.
TEST_F(LocalListenerTest, WhatALostCopyLeftIsReplaced)
{
    const sockaddr_un address = addressOf(socketPath());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(socketPath()));
    EXPECT_EQ(rawConnect(address), -1);

    LocalListener listener(pong());
    ASSERT_TRUE(listener.listen(socketPath())) << listener.errorString().toStdString();
    EXPECT_EQ(ask("ping"), QByteArray("pong"));

    // A path too long for a socket is a failure told, not a socket somewhere else.
    LocalListener tooLong(pong());
    EXPECT_FALSE(tooLong.listen(dir.path(QString(120, u'x'))));
    EXPECT_FALSE(tooLong.errorString().isEmpty());
}

// A line past the limit is never read in full nor answered; the listener goes on.
TEST_F(LocalListenerTest, ALineTooLongIsClosedUnanswered)
{
    LocalListener listener(pong());
    ASSERT_TRUE(listener.listen(socketPath()));
    const int fd = rawConnect(addressOf(socketPath()));
    ASSERT_GE(fd, 0);
    const QByteArray flood(64 * 1024, 'x');
    ASSERT_GT(::send(fd, flood.constData(), size_t(flood.size()), MSG_NOSIGNAL | MSG_DONTWAIT), 0);
    EXPECT_TRUE(closedByListener(fd));
    ::close(fd);
    EXPECT_EQ(ask(QByteArray(65, 'p')), std::nullopt);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ask("ping"), QByteArray("pong"));
}

// A peer that connects and stays silent is closed at the time limit, and others
// are answered meanwhile.
TEST_F(LocalListenerTest, ASilentPeerHoldsNoOneUp)
{
    LocalListener listener(pong(), {.maxLine = 64, .timeout = 200ms, .maxConnections = 16});
    ASSERT_TRUE(listener.listen(socketPath()));
    const int silent = rawConnect(addressOf(socketPath()));
    ASSERT_GE(silent, 0);
    EXPECT_EQ(ask("ping"), QByteArray("pong"));
    EXPECT_TRUE(closedByListener(silent));
    ::close(silent);
}

// The asking end waits no longer than its deadline for a listener that never answers.
TEST_F(LocalListenerTest, TheAskingEndsWaitIsBounded)
{
    const sockaddr_un address = addressOf(socketPath());
    const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(mute, 4), 0); // connections wait in the backlog, never accepted
    EXPECT_EQ(ask("ping", 200), std::nullopt);
    ::close(mute);
}

// Only a peer of this user is answered. Another user can be played only as root
// (the socket opened to everyone for the test); the check itself is tested anywhere.
TEST_F(LocalListenerTest, AnotherUsersPeerIsClosedUnanswered)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(LocalConnection::peerIsThisUser(pair[0]));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_FALSE(LocalConnection::peerIsThisUser(pipe[0]));
    for (const int fd : {pair[0], pair[1], pipe[0], pipe[1]})
        ::close(fd);

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's peer needs root";
    LocalListener listener(pong());
    ASSERT_TRUE(listener.listen(socketPath()));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath()).constData(), 0777), 0);
    const sockaddr_un address = addressOf(socketPath());
    const auto askAs = [&](bool unprivileged) {
        QFuture<int> child = QtConcurrent::run([&address, unprivileged] {
            const auto check = [&address] {
                const int fd = rawConnect(address);
                if (fd < 0)
                    return int('x');
                // The listener may close the connection before the line is sent.
                if (::send(fd, "ping\n", 5, MSG_NOSIGNAL) != 5)
                    return errno == EPIPE || errno == ECONNRESET ? int('c') : int('x');
                return int(outcome(fd, 30'000));
            };
            return unprivileged ? runUnprivileged(check) : runForked(check);
        });
        return waitFor(child) ? child.result() : -1;
    };
    EXPECT_EQ(askAs(false), int('a'));
    EXPECT_EQ(askAs(true), int('c'));
    EXPECT_EQ(asked, 1);
}

} // namespace
