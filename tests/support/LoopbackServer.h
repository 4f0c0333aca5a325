#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 (a free port) for tests: each path answers with
// a set status, headers and body, after a set delay, or never. One port speaks
// plain HTTP and, for the paths served secure, HTTPS with TestCertificate (so that
// http://127.0.0.1:PORT/x and https://127.0.0.1:PORT/x both reach it). Nothing leaves
// the machine. Answers come from the event loop of the thread that made the server.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body = {};
        int delayMs = 0;     // wait this long before answering
        bool never = false;  // accept the request and keep silent
        bool hangUp = false; // close the connection without an answer
        QList<QPair<QByteArray, QByteArray>> headers = {};
    };

    LoopbackServer();
    ~LoopbackServer() override;

    // http://127.0.0.1:PORT/PATH, or https:// (PATH begins with "/").
    QUrl url(const QString& path) const;
    QUrl secureUrl(const QString& path) const;

    // Any path not served answers 404 with an empty body; a TLS connection to a
    // server that serves nothing secure is closed at once, as a plain server would.
    void serve(const QString& path, const Response& response);
    void serveSecure(const QString& path, const Response& response);

    // Requests seen for a path (plain and secure), the most waiting for their
    // answer at once, and the User-Agent of the last one.
    int requestCount(const QString& path) const { return m_counts.value(path); }
    int secureRequestCount(const QString& path) const { return m_secureCounts.value(path); }
    int mostAtOnce() const { return m_tally->most; }
    QByteArray lastUserAgent() const { return m_lastUserAgent; }

    // Counts the requests waiting at `other` and here as one (several servers stand
    // for several hosts).
    void countTogetherWith(const LoopbackServer& other) { m_tally = other.m_tally; }

private:
    void accept(qintptr descriptor);
    void begin(QTcpSocket* socket, bool secure);
    void handle(QTcpSocket* socket, bool secure, const QByteArray& head);
    void answer(QTcpSocket* socket, const Response& response);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, Response> m_secureResponses;
    QHash<QString, int> m_counts;
    QHash<QString, int> m_secureCounts;
    QByteArray m_lastUserAgent;
    struct Tally
    {
        QSet<QTcpSocket*> waiting; // requests not answered yet
        int most = 0;
    };
    std::shared_ptr<Tally> m_tally = std::make_shared<Tally>();
};
