#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// The deadlines of every conversation with an X display (XConnection), kept by one
// thread for all of them: a conversation hands over its socket and its deadline, and
// once the deadline passes the keeper shuts the socket's reading side down, which
// wakes libxcb from any wait with an end of file. The keeper sleeps until the
// nearest deadline or a change. It is made once, before any conversation starts
// (the app's pools hold it, a test makes its own), and its thread starts with the
// first watch and lasts until it goes. Any thread.
//
// Usage:
//
//     const DisplayDeadlines::Ticket ticket = deadlines.watch(socket, deadline);
//     ...                           // talk over the socket
//     deadlines.forget(ticket);     // before the socket is closed
class DisplayDeadlines
{
public:
    using Clock = std::chrono::steady_clock;
    using Ticket = quint64;

    DisplayDeadlines() = default;
    // Stops the keeper at once: it waits for no deadline, and never touches the
    // sockets of watches still kept.
    ~DisplayDeadlines();
    DisplayDeadlines(const DisplayDeadlines&) = delete;
    DisplayDeadlines& operator=(const DisplayDeadlines&) = delete;

    // Shuts the reading side of `socket` down once, at `deadline`, unless forgotten
    // before. The socket must stay open until the watch is forgotten.
    Ticket watch(int socket, Clock::time_point deadline);
    // Ends the watch: once this returns, the keeper never touches the socket again
    // (a shutdown under way is waited out), so its number may be closed and reused.
    void forget(Ticket ticket);

    // How many watches are kept now.
    qsizetype watching() const;

private:
    struct Watch
    {
        int socket;
        Clock::time_point deadline;
    };

    void keep();
    // Shuts down what is due; the nearest deadline of the rest.
    Clock::time_point shutDownDue(Clock::time_point now);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Ticket, Watch> m_watches;
    Ticket m_nextTicket = 0;
    bool m_stopping = false;
    std::thread m_keeper; // started by the first watch
};
