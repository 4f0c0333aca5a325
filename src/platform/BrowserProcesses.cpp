/*
 * Finds the current user's processes and, among them, those whose executable's path ends with a
 * given browser's. askToQuit sends SIGTERM to each such process through ProcessSignal::sendIfSame
 * and counts the ones it reached.
 */
#include "platform/BrowserProcesses.h"

#include "platform/ProcessSignal.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace BrowserProcesses {

QList<ProcessList::Process> mine()
{
    const QString me = ProcessList::userName(::getuid());
    QList<ProcessList::Process> own = ProcessList::list();
    // Processes are kept by user name, as ProcessList reports it, compared with the name of the
    // real user id.
    own.removeIf([&](const ProcessList::Process& process) { return process.user != me; });
    return own;
}

bool runs(const ProcessList::Process& process, const QStringList& executables)
{
    // A process whose executable could not be read has only its short name as its
    // path, which tells no browser from another.
    if (!process.path.startsWith(u'/'))
        return false;
    return std::any_of(executables.begin(), executables.end(),
                       [&](const QString& end) { return process.path.endsWith(end); });
}

bool anyRunning(const QList<ProcessList::Process>& processes, const QStringList& executables)
{
    return std::any_of(processes.begin(), processes.end(),
                       [&](const ProcessList::Process& process) { return runs(process, executables); });
}

int askToQuit(const QStringList& executables, const QList<ProcessList::Process>& processes)
{
    int asked = 0;
    for (const ProcessList::Process& process : processes) {
        // sendIfSame gets the pid together with the path and start ticks read when the list was
        // made, so only a process that still matches them counts as asked.
        if (runs(process, executables)
            && ProcessSignal::sendIfSame(process.pid, process.path, process.startTicks, SIGTERM))
            ++asked;
    }
    return asked;
}

} // namespace BrowserProcesses
