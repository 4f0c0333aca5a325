#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QSocketNotifier;

// A local stream socket (AF_UNIX) at a path that this user alone can reach, answering
// one-line requests (LocalConnection asks them):
//
//     LocalListener listener([](const QByteArray& line) -> std::optional<QByteArray> {
//         return line == "ping" ? std::optional<QByteArray>("pong") : std::nullopt;
//     });
//     listener.listen(runtimeFolder + "/name");
//
// Each connection may send one line of at most `maxLine` bytes within `timeout`; its
// answer (none: nothing is sent) goes back and the connection is closed. A longer line,
// a peer that stays silent or never closes, or one of another user is closed unanswered,
// so no peer can hold the listener up or make it buffer without bound. Main thread.
class LocalListener : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<std::optional<QByteArray>(const QByteArray& line)>;
    struct Limits
    {
        qsizetype maxLine = 64;
        std::chrono::milliseconds timeout{5000};
        int maxConnections = 16; // open at once; more are closed at once
    };

    explicit LocalListener(Answer answer, QObject* parent = nullptr);
    LocalListener(Answer answer, const Limits& limits, QObject* parent = nullptr);
    ~LocalListener() override; // the socket file goes with it

    // Listens at `path`. The socket is made in a private folder (mode 0700) beside it
    // with mode 0600 and then renamed into place, replacing whatever socket a copy that
    // no longer runs left there. False, with errorString(), when it cannot.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }

private:
    void acceptWaiting();
    // Accepting failed for want of something that may come back: tried again in a while.
    void pauseAccepting();
    static constexpr std::chrono::milliseconds kAcceptPause{1000};
    bool makeSocket(const QByteArray& path);
    void stop();

    Answer m_answer;
    Limits m_limits;
    int m_fd = -1;
    QByteArray m_path;
    quint64 m_inode = 0; // of the socket file made, so that only it is removed
    QSocketNotifier* m_notifier = nullptr;
    int m_open = 0;
    QString m_error;
};
