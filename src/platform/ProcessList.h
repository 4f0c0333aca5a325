#pragma once

#include <QList>
#include <QString>

// The running processes, read from /proc: the records `ps -axo pid=,user=,comm=`
// (plus cpu and resident size) would give.
namespace ProcessList {

struct Process
{
    int pid = 0;
    QString user;         // owner of /proc/PID
    QString path;         // full executable path (/proc/PID/exe), else the command name
    double cpu = 0;       // percent of one core over the process's lifetime
    qint64 residentBytes = 0;
    qint64 startTicks = 0; // start time in clock ticks since boot, to re-check a pid
};

// All processes that can be read; `procRoot` lets tests point at a fixture tree.
QList<Process> list(const QString& procRoot = QStringLiteral("/proc"));

// The `ps -axo pid=,user=,comm=` text of those records, one line each.
QString asPsText(const QList<Process>& processes);

} // namespace ProcessList
