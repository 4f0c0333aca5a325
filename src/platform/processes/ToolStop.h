#pragma once

#include <atomic>

// Asks one running tool (ToolRunner::run) to stop, from any thread. The run wakes at
// once, sends SIGTERM to the tool's process group, SIGKILL 2 s later, and returns.
// A stop asked for before the run starts means it never starts. Several runs may
// share one: the descriptor stays readable once a stop is asked, so it is never drained.
class ToolStop
{
public:
    ToolStop();
    ~ToolStop();
    ToolStop(const ToolStop&) = delete;
    ToolStop& operator=(const ToolStop&) = delete;

    void request();
    bool requested() const { return m_requested.load(); }

    // Readable once a stop is requested (the run polls it beside the tool's pipe).
    int wakeDescriptor() const { return m_wake; }

private:
    std::atomic<bool> m_requested{false};
    int m_wake = -1;
};
