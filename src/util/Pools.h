#pragma once

#include "platform/formats/DecodingBudget.h"
#include "platform/processes/DisplayDeadlines.h"

#include <QThreadPool>

#include <stop_token>

// The threads all work off the main thread runs on, in four pools so that short
// work a person waits for never queues behind a long scan, nor behind a wait. The app makes one and
// passes it to what needs it; a test makes its own.
//
// - scans: a module's scan or check, a tool run, an upgrade: long, one per job;
// - walks: helpers a running scan hands part of its work to, so that a scan never
//   waits for a thread of its own pool;
// - interactive: thumbnails, previews, the removal's first stage: short, and
//   someone is looking at the screen until they end;
// - quits: quit requests to other applications and the waits after them (seconds
//   each, for an application to save and end): a thread each, never one that
//   previews or removals use.
//
// Beside them, the one budget of memory that the decoding of pictures on all of them
// holds at once (PictureLimit::decodingBudget), and the one keeper of the deadlines
// of every conversation with a display (the quits' and the Uninstaller's).
//
// Destroying it first asks the quits to stop waiting for their applications, then
// waits for every task still running; the objects that tasks reach must outlive it,
// so it is made before them.
class Pools
{
public:
    static constexpr int maxPendingQuits = 32;

    Pools();
    ~Pools();
    Pools(const Pools&) = delete;
    Pools& operator=(const Pools&) = delete;

    QThreadPool& scans() { return m_scans; }
    QThreadPool& walks() { return m_walks; }
    QThreadPool& interactive() { return m_interactive; }
    QThreadPool& quits() { return m_quits; }
    DecodingBudget& decoding() { return m_decoding; }
    DisplayDeadlines& displays() { return m_displays; }
    // Requested once the pools are being destroyed (Brimstack shuts down): a quit
    // stops its wait then and sends nothing more.
    std::stop_token stopping() const { return m_stopping.get_token(); }

private:
    // First, so that they outlive every task that decodes or talks to a display.
    DecodingBudget m_decoding;
    DisplayDeadlines m_displays;
    std::stop_source m_stopping;
    QThreadPool m_scans;
    QThreadPool m_walks;
    QThreadPool m_interactive;
    QThreadPool m_quits;
};
