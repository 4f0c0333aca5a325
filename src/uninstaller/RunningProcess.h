#pragma once

#include <QString>

// A process whose executable lies inside an application bundle.
struct RunningProcess
{
    qint32 pid = 0;
    QString user; // the owner's user name
    QString path; // the executable path

    friend bool operator==(const RunningProcess&, const RunningProcess&) = default;
};
