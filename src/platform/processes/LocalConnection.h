#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

// The asking end of a LocalListener: one line sent, one line answered, over a local
// stream socket (AF_UNIX), every wait bounded by a deadline. Any thread; blocking.
class LocalConnection
{
public:
    LocalConnection() = default;
    ~LocalConnection();
    LocalConnection(const LocalConnection&) = delete;
    LocalConnection& operator=(const LocalConnection&) = delete;

    // Connects to the socket at `path`; false when no one listens there, the
    // listener is busy, or it runs as another user.
    bool connectTo(const QString& path);

    // Sends `line` (and a newline) and gives the line answered, without its newline;
    // nothing when the deadline passes first, the listener closes without answering
    // or answers more than `maxAnswer` bytes.
    std::optional<QByteArray> ask(const QByteArray& line, qsizetype maxAnswer, QDeadlineTimer deadline);

    // Whether the process at the other end of the connected socket `fd` runs as this
    // process's user (its credentials as the kernel recorded them at connect time).
    static bool peerIsThisUser(int fd);

private:
    int m_fd = -1;
};
