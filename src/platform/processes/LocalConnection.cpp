/*
 * Opens a non-blocking AF_UNIX stream connection to a listener of the same user and carries one
 * request line and one answer line over it. connectTo drops any earlier descriptor first, so a
 * failed attempt leaves the object unconnected. ask loops over send and recv, and waitFor turns
 * each EAGAIN into a poll bounded by the caller's deadline.
 */
#include "platform/processes/LocalConnection.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        // Each poll waits at most 60 seconds; an early return through EINTR or that cap loops and
        // polls again with the time that remains.
        const int waited = ::poll(&ready, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 60'000)));
        if (waited > 0)
            return true;
        if (waited < 0 && errno != EINTR)
            return false;
        if (waited == 0 && deadline.hasExpired())
            return false;
    }
}

} // namespace

LocalConnection::~LocalConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LocalConnection::connectTo(const QString& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero byte after the name, so a name that fills all of it is
    // refused, as is an empty one.
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A local connect completes at once or fails at once (EAGAIN: a full backlog).
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || !peerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

std::optional<QByteArray> LocalConnection::ask(const QByteArray& line, qsizetype maxAnswer, QDeadlineTimer deadline)
{
    if (m_fd < 0)
        return std::nullopt;
    const QByteArray request = line + '\n';
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL keeps a listener that has closed from raising SIGPIPE here; the send fails
        // instead and ask gives nothing.
        const ssize_t n = ::send(m_fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(m_fd, POLLOUT, deadline))
            continue;
        else
            return std::nullopt;
    }
    QByteArray answer;
    char buffer[256];
    for (;;) {
        // The line is looked for before each read, so bytes after the first newline are dropped;
        // with maxAnswer 4, "pong\n" gives "pong" (newline at 4) while "pongs\n" gives nothing.
        const qsizetype newline = answer.indexOf('\n');
        if (newline >= 0)
            return newline <= maxAnswer ? std::optional(answer.left(newline)) : std::nullopt;
        if (answer.size() > maxAnswer)
            return std::nullopt;
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(m_fd, POLLIN, deadline))
            continue;
        else
            return std::nullopt; // closed, failed or out of time
    }
}

bool LocalConnection::peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The length check makes sure the kernel filled the whole structure; the peer is compared with
    // the effective uid, the one this process acts as.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer)
           && peer.uid == ::geteuid();
}
