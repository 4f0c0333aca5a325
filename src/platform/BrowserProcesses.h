#pragma once

#include "platform/ProcessList.h"

#include <QList>
#include <QStringList>

// The current user's processes that run a browser, told by executable name.
namespace BrowserProcesses {

// The current user's processes, read from /proc now.
QList<ProcessList::Process> mine();

// Whether one of `processes` runs an executable named as one of `names` (the name
// of its executable file, or its short command name).
bool anyNamed(const QList<ProcessList::Process>& processes, const QStringList& names);

// Asks each of the user's processes named as one of `names` to quit (SIGTERM, each
// re-checked just before); the number of processes asked.
int askToQuit(const QStringList& names);

} // namespace BrowserProcesses
