#pragma once

#include "platform/processes/DisplayDeadlines.h"

#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

// An X display as a process names it: its DISPLAY, and the authority file whose
// cookie lets it in (its XAUTHORITY, or ~/.Xauthority of its HOME).
struct XDisplay
{
    QString name;      // ":0", "unix:1.0", "localhost:10.0", "/path/to/socket:0"; empty: none
    QString authority; // the authority file; empty: none is shown

    friend bool operator==(const XDisplay&, const XDisplay&) = default;
};

// A connection of its own to an X display, for one conversation that ends by a
// deadline, connecting included. libxcb waits on the server with no time-out of its
// own (a stopped server, a hung one, a dead ssh forward would hold the caller for
// ever): the socket is Brimstack's own, connected without blocking, and the keeper
// of display deadlines shuts its reading side down at the deadline. Every question
// still waiting then gets no answer, the connection reads as broken, and the caller
// takes what it did not learn as unknown.
//
// Reached over a local socket (the abstract one first, as libxcb does, then the
// file in /tmp/.X11-unix), a socket path, or TCP to this machine (localhost or a
// numeric address, as an ssh forward names it). A host by any other name is not
// looked up, as a look-up has no deadline: that display is out of reach.
class XConnection
{
public:
    // The whole conversation with a display, connecting included.
    static constexpr std::chrono::milliseconds conversationLimit{2000};

    // `deadlines` must outlive the connection.
    XConnection(DisplayDeadlines& deadlines, const XDisplay& display,
                std::chrono::milliseconds limit = conversationLimit);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Null when the display could not be reached.
    xcb_connection_t* get() const { return m_connection; }
    // Connected, nothing has broken the connection, and the deadline has not passed:
    // what it answers now still holds.
    bool isOpen() const
    {
        return m_connection && !xcb_connection_has_error(m_connection)
               && std::chrono::steady_clock::now() < m_deadline;
    }
    // The screen the display names (".1" of ":0.1").
    int screen() const { return m_screen; }
    // Reached over a local socket, as this machine's processes reach it. Over TCP
    // the server may be another machine's, reached through a forwarder (ssh names
    // its forward localhost:10), whose clients it sees as the forwarder.
    bool isLocal() const { return m_local; }

private:
    DisplayDeadlines& m_deadlines;
    const std::chrono::steady_clock::time_point m_deadline;
    int m_socket = -1; // kept for the keeper; libxcb has a copy of its own
    std::optional<DisplayDeadlines::Ticket> m_watch;
    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
    bool m_local = false;
};
