#pragma once

#include "platform/processes/ProcessList.h"

#include <QList>
#include <QString>

#include <functional>

// The processes of a running AppImage. It runs as its runtime (the process whose
// executable is the file itself) and the programs of its mounted payload, whose
// environment holds APPIMAGE=<the file>. Its processes are the runtime, every
// descendant of the runtime, and every process whose APPIMAGE names the file; never
// a process merely because it runs from some /tmp/.mount_* folder, which another
// image may have mounted.
namespace AppImageProcesses {

// The value of APPIMAGE in a process's environment; empty when none or unreadable.
using AppImageOf = std::function<QString(int pid)>;

// Those of `table` that belong to the AppImage at `path`, in table order.
QList<ProcessList::Process> of(const QString& path, const QList<ProcessList::Process>& table,
                               const AppImageOf& appImageOf);

// APPIMAGE of the processes in /proc.
AppImageOf fromProc();

} // namespace AppImageProcesses
