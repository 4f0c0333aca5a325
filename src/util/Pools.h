#pragma once

#include <QThreadPool>

// The threads all work off the main thread runs on, in three pools so that short
// work a person waits for never queues behind a long scan. The app makes one and
// passes it to what needs it; a test makes its own.
//
// - scans: a module's scan or check, a tool run, an upgrade: long, one per job;
// - walks: helpers a running scan hands part of its work to, so that a scan never
//   waits for a thread of its own pool;
// - interactive: thumbnails, previews, the removal's first stage: short, and
//   someone is looking at the screen until they end.
//
// Destroying it waits for every task still running; the objects that tasks reach
// must outlive it, so it is made before them.
class Pools
{
public:
    Pools();
    ~Pools();
    Pools(const Pools&) = delete;
    Pools& operator=(const Pools&) = delete;

    QThreadPool& scans() { return m_scans; }
    QThreadPool& walks() { return m_walks; }
    QThreadPool& interactive() { return m_interactive; }

private:
    QThreadPool m_scans;
    QThreadPool m_walks;
    QThreadPool m_interactive;
};
