/*
 * Answers canned HTTP and HTTPS requests on one local port. The listener hands each accepted
 * descriptor to accept, which waits for the client's first byte and peeks at it to pick a plain or
 * TLS socket. begin gathers the request head, handle counts it and looks up the path's response,
 * and answer writes it and closes. Each connection serves one request. The waiting set and peak in
 * m_tally can be shared by several servers, so mostAtOnce counts across them.
 */
#include "LoopbackServer.h"

#include "TestCertificate.h"

#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TLS connection opens with a handshake record, whose content type is this byte; an HTTP request
// opens with a method's letter.
constexpr char kTlsHandshake = 0x16; // the first byte a TLS client sends

// Hands each accepted connection over undecided: plain or TLS is told by its first byte.
class Listener : public QTcpServer
{
public:
    explicit Listener(std::function<void(qintptr)> onIncoming)
        : m_onIncoming(std::move(onIncoming))
    {
    }

protected:
    // Overriding this keeps QTcpServer from wrapping the descriptor in a QTcpSocket itself, so the
    // kind of socket can still be chosen later.
    void incomingConnection(qintptr descriptor) override { m_onIncoming(descriptor); }

private:
    std::function<void(qintptr)> m_onIncoming;
};

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 301: return QByteArrayLiteral("Moved Permanently");
    case 302: return QByteArrayLiteral("Found");
    case 404: return QByteArrayLiteral("Not Found");
    case 500: return QByteArrayLiteral("Internal Server Error");
    default: return QByteArrayLiteral("Status");
    }
}

// Takes the first line whose name matches case-insensitively. Lines are split on '\n' alone and
// trimming drops the '\r', so "user-agent: x\r" gives "x". The result is empty when the header is
// absent.
QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

LoopbackServer::LoopbackServer()
    : m_server(std::make_unique<Listener>([this](qintptr descriptor) { accept(descriptor); }))
{
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::~LoopbackServer() = default;

QUrl LoopbackServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

QUrl LoopbackServer::secureUrl(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void LoopbackServer::serve(const QString& path, const Response& response)
{
    m_responses.insert(path, response);
}

void LoopbackServer::serveSecure(const QString& path, const Response& response)
{
    m_secureResponses.insert(path, response);
}

void LoopbackServer::accept(qintptr descriptor)
{
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    // Runs once the client has sent something. MSG_PEEK leaves the byte in the kernel's buffer, so
    // the socket made next still reads the whole request or handshake. A failed or empty peek
    // counts as plain.
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, descriptor] {
        notifier->deleteLater();
        notifier->setEnabled(false);
        char first = 0;
        const bool tls = ::recv(int(descriptor), &first, 1, MSG_PEEK) == 1 && first == kTlsHandshake;
        if (tls && m_secureResponses.isEmpty()) {
            ::close(int(descriptor));
            return;
        }
        QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        begin(socket, tls);
    });
}

void LoopbackServer::begin(QTcpSocket* socket, bool secure)
{
    // Every copy of the lambda shares this buffer, so the head gathers across readyRead calls that
    // each bring only part of it.
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, secure, head] {
        if (head->contains("\r\n\r\n"))
            return; // one request per connection
        head->append(socket->readAll());
        if (head->contains("\r\n\r\n"))
            handle(socket, secure, head->left(head->indexOf("\r\n\r\n") + 4));
    });
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        tls->setLocalCertificate(TestCertificate::loopback().certificate);
        tls->setPrivateKey(TestCertificate::loopback().key);
        tls->startServerEncryption();
    }
}

void LoopbackServer::handle(QTcpSocket* socket, bool secure, const QByteArray& head)
{
    // "GET /a?b HTTP/1.1" gives the path "/a?b". The query is part of the key, so it must match a
    // served path exactly.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    (secure ? m_secureCounts : m_counts)[path] += 1;
    m_lastUserAgent = headerValue(head, QByteArrayLiteral("User-Agent"));
    m_tally->waiting.insert(socket);
    m_tally->most = std::max(m_tally->most, int(m_tally->waiting.size()));
    // Leaving the waiting set when the socket is destroyed covers requests dropped by the client
    // or left silent by never. The tally is captured by value, so it outlives a later
    // countTogetherWith.
    connect(socket, &QObject::destroyed, this, [tally = m_tally, socket] { tally->waiting.remove(socket); });

    const Response response = (secure ? m_secureResponses : m_responses).value(path, Response{404});
    if (response.hangUp)
        return socket->abort();
    if (response.never)
        return;
    // The socket is the timer's context, so a socket destroyed first cancels its answer. A delay
    // of 0 still answers on a later turn of the loop.
    QTimer::singleShot(response.delayMs, socket, [this, socket, response] { answer(socket, response); });
}

void LoopbackServer::answer(QTcpSocket* socket, const Response& response)
{
    m_tally->waiting.remove(socket);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                       + "\r\nContent-Length: " + QByteArray::number(response.body.size())
                       + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    socket->write(reply + "\r\n" + response.body);
    // The socket closes once the written bytes are sent; its disconnected signal then deletes it.
    socket->disconnectFromHost();
}

#include "moc_LoopbackServer.cpp"
