#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// An X display that passes one client's conversation on to a real display, and
// lets a test act at a chosen moment of it: just before the server gets the
// client's first QueryTree of a given window, as another client (a window manager)
// acting meanwhile would. Under the abstract name of an unused display number, as
// SilentDisplay; the real display asks for no cookie. Little-endian clients only.
class XRelay
{
public:
    // `display`: the real display, ":N". `act` runs once, on the relay's thread and
    // holding up the conversation, before the first QueryTree of `window` reaches the
    // server.
    XRelay(const QString& display, uint32_t window, std::function<void()> act);
    ~XRelay();
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // ":N"; empty when no number was free.
    const QString& display() const { return m_display; }

    // Whether `act` ran (all it did happens before this answers true).
    bool acted() const { return m_acted.load(std::memory_order_acquire); }

private:
    // The client's bytes not passed on yet, and whether its setup was.
    struct Requests
    {
        QByteArray pending;
        bool setUp = false;
    };

    void relay(int client);
    bool pass(int client, int server, Requests& requests);
    void actBefore(uint32_t window);

    QString m_display;
    QByteArray m_upstream; // the real display's abstract socket name
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    const uint32_t m_window;
    std::function<void()> m_act; // the relay's thread's alone once it runs
    std::atomic<bool> m_acted = false;
    std::thread m_thread;
};
