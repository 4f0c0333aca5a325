#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

// A hostile HTTP server on 127.0.0.1, in threads of its own as a remote host would
// be: every request gets `head` (status line, headers, the blank line and whatever
// the body begins with), then `round` again and again, as fast as the client reads,
// until the client goes. Nothing leaves the machine.
class EndlessServer
{
public:
    EndlessServer(QByteArray head, QByteArray round);
    ~EndlessServer();
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    // http://127.0.0.1:PORT/PATH (PATH begins with "/").
    QUrl url(const QString& path) const;

    // Bytes written to clients so far.
    qint64 bytesSent() const { return m_sent; }

    // The head of an endless chunked body (`extraHeaders` end each in "\r\n"), and
    // `data` as one chunk of it.
    static QByteArray chunkedHead(const QByteArray& extraHeaders = {});
    static QByteArray chunk(const QByteArray& data);

    // An endless gzip body: `gzipHead()` once, then `zeroBlocks()` again and again,
    // each a deflate block that expands to 8 MiB of zero bytes from 52 KB.
    static QByteArray gzipHead();
    static QByteArray zeroBlocks();

private:
    void accept();
    void answer(int client);
    bool sendAll(int client, const QByteArray& bytes);

    const QByteArray m_head;
    const QByteArray m_round;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_sent = 0;
    std::mutex m_mutex;
    std::list<std::thread> m_clients;
    std::list<int> m_clientSockets;
    std::thread m_acceptor;
};
