/*
 * Serves one-line requests on a Unix socket only this user can reach. makeSocket binds it inside a
 * fresh mkdtemp folder, sets it to 0600 and renames it onto the requested path; listen then
 * watches it with a notifier. acceptWaiting hands each same-user peer to an Exchange child that
 * reads one line, calls the shared answer, replies and deletes itself, decrementing the listener's
 * open count as it goes.
 */
#include "platform/processes/LocalListener.h"

#include "platform/processes/LocalConnection.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One accepted connection: reads its line under the limits, answers, closes.
// Deletes itself when done.
class Exchange : public QObject
{
public:
    // The timer starts with the exchange, so a peer that has not finished its line after
    // limits.timeout is closed, whatever it sent in between.
    Exchange(int fd, const LocalListener::Limits& limits, const LocalListener::Answer& answer,
             std::function<void()> closed, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_maxLine(limits.maxLine)
        , m_answer(answer)
        , m_closed(std::move(closed))
        , m_readable(fd, QSocketNotifier::Read, this)
    {
        connect(&m_readable, &QSocketNotifier::activated, this, &Exchange::read);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, &Exchange::finish);
        m_limit.start(limits.timeout);
    }

    // The descriptor is closed here, not in finish, so it stays valid until deleteLater runs;
    // m_closed then frees the listener's slot.
    ~Exchange() override
    {
        m_readable.setEnabled(false);
        ::close(m_fd);
        m_closed();
    }

private:
    void read()
    {
        // At most one byte past the longest line is ever held.
        char buffer[512];
        // With maxLine 64 and 60 bytes held, room is 5: a newline at index 64 can still arrive,
        // and a line without one overflows by exactly one byte and is dropped.
        const size_t room = size_t(qMin<qsizetype>(qsizetype(sizeof(buffer)), m_maxLine + 1 - m_line.size()));
        const ssize_t n = ::recv(m_fd, buffer, room, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0)
            return finish(); // closed before a whole line
        m_line.append(buffer, n);
        const qsizetype newline = m_line.indexOf('\n');
        if (newline >= 0 && newline <= m_maxLine)
            return reply(m_line.left(newline));
        if (m_line.size() > m_maxLine)
            finish();
    }

    void reply(const QByteArray& line)
    {
        m_readable.setEnabled(false);
        // The answer function runs in this read notification on the listener's thread; when it
        // returns nothing, the peer just sees the connection close.
        if (const std::optional<QByteArray> answer = m_answer(line)) {
            // A short answer into an empty socket buffer: one send, never a wait.
            const QByteArray sent = *answer + '\n';
            [[maybe_unused]] const ssize_t n = ::send(m_fd, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        finish();
    }

    void finish()
    {
        m_readable.setEnabled(false);
        m_limit.stop();
        deleteLater();
    }

    const int m_fd;
    const qsizetype m_maxLine;
    // A reference to the listener's m_answer, which is why the listener's destructor deletes
    // remaining exchanges before its own members go.
    const LocalListener::Answer& m_answer;
    std::function<void()> m_closed;
    QSocketNotifier m_readable;
    QTimer m_limit;
    QByteArray m_line;
};

quint64 inodeAt(const QByteArray& path)
{
    struct stat status;
    // Zero means no socket there, so a missing path or one holding another kind of file matches no
    // recorded inode.
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? quint64(status.st_ino) : 0;
}

} // namespace

LocalListener::LocalListener(Answer answer, QObject* parent)
    : LocalListener(std::move(answer), Limits(), parent)
{
}

LocalListener::LocalListener(Answer answer, const Limits& limits, QObject* parent)
    : QObject(parent)
    , m_answer(std::move(answer))
    , m_limits(limits)
{
}

LocalListener::~LocalListener()
{
    stop();
    // The exchanges still open go before the answer they refer to.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

bool LocalListener::listen(const QString& path)
{
    stop();
    m_error.clear();
    if (!makeSocket(QFile::encodeName(path)))
        return false;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptWaiting);
    return true;
}

bool LocalListener::makeSocket(const QByteArray& path)
{
    const auto fail = [this](const char* what) {
        m_error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // The private folder is named after the socket, so it is as long plus 9 bytes.
    QByteArray folder = path + ".XXXXXX";
    const QByteArray inFolder = folder + "/s";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length is checked against the longer temporary name, since bind uses it; the final path
    // is shorter and fits too.
    if (path.isEmpty() || size_t(inFolder.size()) >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return fail("Socket path");
    }
    if (!::mkdtemp(folder.data())) // mode 0700
        return fail("Private folder");
    std::memcpy(address.sun_path, folder.constData(), size_t(folder.size()));
    std::memcpy(address.sun_path + folder.size(), "/s", 2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Each step runs only if the one before succeeded; the socket exists at its final path only
    // after chmod, and rename replaces an older socket there in one step.
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                      && ::chmod(address.sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, m_limits.maxConnections) == 0
                      && ::rename(address.sun_path, path.constData()) == 0;
    const int error = errno;
    ::unlink(address.sun_path); // gone already when it was renamed
    ::rmdir(folder.constData());
    errno = error;
    if (!made) {
        if (fd >= 0)
            ::close(fd);
        return fail("Socket");
    }
    m_fd = fd;
    m_path = path;
    // The inode is read back from the final path, so stop can tell this socket from one another
    // listener puts there later.
    m_inode = inodeAt(path);
    return true;
}

void LocalListener::acceptWaiting()
{
    for (;;) {
        // The listening socket is non-blocking, so the loop drains every waiting connection and
        // ends at EAGAIN.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting(); // out of descriptors, say: the waiting peer would wake us at once again
            return;
        }
        // Over the limit or of another user: closed unread, and the loop goes on to the next
        // waiting peer.
        if (m_open >= m_limits.maxConnections || !LocalConnection::peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        ++m_open;
        // The Qt parent owns the exchange; the lambda gives back the slot when the exchange is
        // destroyed.
        new Exchange(fd, m_limits, m_answer, [this] { --m_open; }, this);
    }
}

void LocalListener::pauseAccepting()
{
    m_notifier->setEnabled(false);
    QSocketNotifier* notifier = m_notifier;
    // The notifier is the timer's context, so if stop deletes it during the pause the re-enable
    // never runs.
    QTimer::singleShot(kAcceptPause, notifier, [notifier] { notifier->setEnabled(true); });
}

void LocalListener::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    // Only the socket made here: a later copy's socket in its place stays.
    if (m_inode != 0 && inodeAt(m_path) == m_inode)
        ::unlink(m_path.constData());
}

#include "moc_LocalListener.cpp"
