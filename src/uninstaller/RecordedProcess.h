#pragma once

#include <QString>

// A process as it was when a plan was built: the pid with what the pid must still
// show (its executable and start time) for a later signal to be aimed at it.
struct RecordedProcess
{
    int pid = 0;
    QString user;          // the owner's user name
    QString executable;    // full executable path
    qint64 startTicks = 0; // start time in clock ticks since boot

    friend bool operator==(const RecordedProcess&, const RecordedProcess&) = default;
};
