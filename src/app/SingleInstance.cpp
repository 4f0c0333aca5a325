#include "app/SingleInstance.h"

#include "platform/FileLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray showAnswer = QByteArrayLiteral("shown\n");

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
    const QString name = QStringLiteral("brimstack-") + QString::fromLatin1(digest.toHex().left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + u'/' + name;
}

bool SingleInstance::claim()
{
    // Only a live holder counts: the lock of a copy that crashed went with it.
    m_lock = std::make_unique<FileLock>(lockPath(m_dataFolder), FileLock::Wait::no);
    if (m_lock->heldElsewhere())
        return false;
    if (!m_lock->isLocked()) {
        qWarning("Brimstack could not take its lock in %s; running without it", qPrintable(m_dataFolder));
        return true;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_dataFolder);
    // Whatever socket is left there belonged to a copy that no longer holds the lock.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            answer(socket);
        }
    });
    if (!m_server->listen(name))
        qWarning("Brimstack could not listen on %s: %s", qPrintable(name), qPrintable(m_server->errorString()));
}

void SingleInstance::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine())
        return;
    if (socket->readLine(64) == showRequest) {
        emit showRequested();
        socket->write(showAnswer);
    }
    socket->disconnectFromServer();
}

bool SingleInstance::askToShow(const QString& dataFolder, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(serverName(dataFolder));
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    socket.write(showRequest);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == showAnswer;
}

#include "moc_SingleInstance.cpp"
