/*
 * Decides at launch whether this process is the running copy for a data folder. claim takes a
 * non-waiting file lock and, if it holds it, starts a local socket server. A later launch calls
 * askToShow. Both sides derive the same socket name from the folder and exchange one short line
 * each way.
 */
#include "app/SingleInstance.h"

#include "platform/files/FileLock.h"
#include "platform/processes/LocalConnection.h"
#include "platform/processes/LocalListener.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// One line each way.
const QByteArray showRequest = QByteArrayLiteral("show");
const QByteArray showAnswer = QByteArrayLiteral("shown");
// The longest line either side accepts; both messages fit well within it.
constexpr qsizetype maxLine = 63;

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/brimstack.lock");
}

QString SingleInstance::serverName(const QString& dataFolder)
{
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1);
    // The name uses 16 hex digits of the SHA-1 of the cleaned path, so "/data/" and "/data" give
    // the same socket.
    const QString name = QStringLiteral("brimstack-") + QString::fromLatin1(digest.toHex().left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return (runtime.isEmpty() ? QDir::tempPath() : runtime) + u'/' + name;
}

bool SingleInstance::claim()
{
    // Only a live holder counts: the lock of a copy that crashed went with it.
    m_lock = std::make_unique<FileLock>(lockPath(m_dataFolder), FileLock::Wait::no);
    if (m_lock->heldElsewhere())
        return false;
    // If the lock is held neither elsewhere nor here, it could not be taken at all. The process
    // runs anyway, but holdsLock stays false and nothing listens.
    if (!m_lock->isLocked()) {
        qWarning("Brimstack could not take its lock in %s; running without it", qPrintable(m_dataFolder));
        return true;
    }
    listen();
    return true;
}

bool SingleInstance::holdsLock() const
{
    return m_lock && m_lock->isLocked();
}

void SingleInstance::listen()
{
    const QString name = serverName(m_dataFolder);
    // Whatever socket is left there belonged to a copy that no longer holds the lock:
    // the new one takes its place.
    m_listener = new LocalListener([this](const QByteArray& line) -> std::optional<QByteArray> {
        if (line != showRequest)
            return std::nullopt;
        emit showRequested();
        return showAnswer;
    }, {.maxLine = maxLine}, this);
    if (!m_listener->listen(name))
        qWarning("Brimstack could not listen on %s: %s", qPrintable(name), qPrintable(m_listener->errorString()));
}

bool SingleInstance::askToShow(const QString& dataFolder, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    LocalConnection connection;
    // The instance may hold the lock a moment before it listens.
    while (!connection.connectTo(serverName(dataFolder))) {
        if (deadline.hasExpired())
            return false;
        // Waits up to 100 ms between tries, less when the deadline is nearer: with 40 ms left it
        // sleeps 40.
        QThread::msleep(quint64(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
    }
    return connection.ask(showRequest, maxLine, deadline) == showAnswer;
}

#include "moc_SingleInstance.cpp"
