#include "EndlessServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

EndlessServer::EndlessServer(QByteArray head, QByteArray round)
    : m_head(std::move(head))
    , m_round(std::move(round))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(m_listener, 16) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept(); });
}

EndlessServer::~EndlessServer()
{
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR); // wakes the acceptor
    m_acceptor.join();
    ::close(m_listener);
    for (const int client : m_clientSockets)
        ::shutdown(client, SHUT_RDWR); // wakes a sender whose client still listens
    for (std::thread& client : m_clients)
        client.join();
    for (const int client : m_clientSockets)
        ::close(client);
}

QUrl EndlessServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QByteArray EndlessServer::chunkedHead(const QByteArray& extraHeaders)
{
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n" + extraHeaders + "\r\n";
}

QByteArray EndlessServer::gzipHead()
{
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
}

namespace {

// Deflate's bits: values least significant bit first, Huffman codes most significant first.
class BitWriter
{
public:
    void value(quint32 bits, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((bits >> i) & 1);
    }
    void code(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit((bits >> i) & 1);
    }
    void align()
    {
        while (m_used != 0)
            bit(0);
    }
    void bytes(const QByteArray& raw)
    {
        align();
        m_out += raw;
    }
    QByteArray take() { return std::move(m_out); }

private:
    void bit(quint32 b)
    {
        if (m_used == 0)
            m_out.append('\0');
        m_out.back() = char(quint8(m_out.back()) | (b << m_used));
        m_used = (m_used + 1) % 8;
    }

    QByteArray m_out;
    int m_used = 0;
};

} // namespace

// A block of fixed Huffman codes: one literal zero, then back-references of 258 bytes
// at distance 1, then the end of the block and an empty stored block, which leaves
// it on a byte boundary (so that blocks can follow blocks).
QByteArray EndlessServer::zeroBlocks()
{
    BitWriter out;
    out.value(0, 1);       // not the last block
    out.value(1, 2);       // fixed Huffman codes
    out.code(0x30, 8);     // literal 0
    for (int i = 0; i < 8 * 1024 * 1024 / 258; ++i) {
        out.code(0xC5, 8); // length 258 (symbol 285, no extra bits)
        out.code(0, 5);    // distance 1 (code 0)
    }
    out.code(0, 7);        // end of block (symbol 256)
    out.value(0, 3);       // a stored block, not the last
    out.bytes(QByteArray("\x00\x00\xff\xff", 4));
    return out.take();
}

QByteArray EndlessServer::chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

void EndlessServer::accept()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const std::lock_guard lock(m_mutex);
        m_clientSockets.push_back(client);
        m_clients.emplace_back([this, client] { answer(client); });
    }
}

void EndlessServer::answer(int client)
{
    // The request's head, then the answer's, then the body without end.
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n")) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, got);
    }
    bool open = sendAll(client, m_head);
    while (open && !m_stopping)
        open = sendAll(client, m_round);
    ::shutdown(client, SHUT_RDWR); // closed by the destructor, so that its number stays ours
}

bool EndlessServer::sendAll(int client, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(client, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += sent;
        m_sent += sent;
    }
    return true;
}
