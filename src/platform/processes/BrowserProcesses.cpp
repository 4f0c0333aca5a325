#include "platform/processes/BrowserProcesses.h"

#include "platform/processes/ProcessDisplay.h"
#include "platform/processes/ProcessSignal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <unistd.h>

namespace BrowserProcesses {

QList<ProcessList::Process> mine()
{
    const QString me = ProcessList::userName(::getuid());
    QList<ProcessList::Process> own = ProcessList::list();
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

namespace {

// The topmost process on the way up from `process` that runs the browser too:
// the instance whose helper (content, renderer, zygote) it is. Itself when its
// parent runs no browser.
int instanceOf(const ProcessList::Process& process, const QHash<int, int>& parents)
{
    int pid = process.pid;
    // Bounded by the number of browser processes, so that no loop of parents can
    // hold it.
    for (qsizetype step = 0; step < parents.size() && parents.contains(parents.value(pid)); ++step)
        pid = parents.value(pid);
    return pid;
}

} // namespace

Unasked askToQuit(const QStringList& executables, const QList<ProcessList::Process>& processes,
                  DisplayDeadlines& deadlines, std::stop_token stop)
{
    using ProcessSignal::QuitRequest;
    QList<ProcessList::Process> browser = processes;
    browser.removeIf([&](const ProcessList::Process& process) { return !runs(process, executables); });
    QHash<int, int> parents;
    for (const ProcessList::Process& process : browser)
        parents.insert(process.pid, process.parentPid);

    // Each instance gets the ordinary quit request; the helpers of one whose windows
    // were asked to close end with it, and a signal to them would end its tabs as a
    // crash does.
    // Each on the display it uses, with the windows it was asked to close.
    QHash<int, std::pair<std::optional<XDisplay>, QList<uint32_t>>> closing;
    Unasked unasked;
    for (const ProcessList::Process& process : browser) {
        if (instanceOf(process, parents) != process.pid)
            continue;
        const std::optional<XDisplay> display = ProcessDisplay::of(process.pid);
        ProcessSignal::Asked asked = ProcessSignal::askToQuitIfSame(process.pid, process.path, process.startTicks,
                                                                    display, deadlines);
        if (asked.request == QuitRequest::windowsClosed)
            closing.insert(process.pid, {display, std::move(asked.windows)});
        else if (asked.request == QuitRequest::unknown)
            unasked.why = QuitRequest::unknown;
    }
    // An instance that only hid its windows (background apps kept running) gets
    // SIGTERM after a while and shuts its helpers down itself.
    const auto deadline = std::chrono::steady_clock::now() + ProcessSignal::quitWait;
    for (const ProcessList::Process& process : browser) {
        if (const auto asked = closing.constFind(process.pid); asked != closing.constEnd())
            ProcessSignal::settleQuitIfSame(process.pid, process.path, process.startTicks, deadline, asked->first,
                                            asked->second, deadlines, stop);
    }
    for (const ProcessList::Process& process : browser) {
        if (!closing.contains(instanceOf(process, parents)))
            unasked.processes.append(process);
    }
    return unasked;
}

int endAnyway(const QStringList& executables, const QList<ProcessList::Process>& processes,
              DisplayDeadlines& deadlines, std::stop_token stop)
{
    const QList<ProcessList::Process> unasked = askToQuit(executables, processes, deadlines, stop).processes;
    if (stop.stop_requested())
        return 0;
    return int(std::count_if(unasked.begin(), unasked.end(), [](const ProcessList::Process& process) {
        return ProcessSignal::sendIfSame(process.pid, process.path, process.startTicks, SIGTERM);
    }));
}

} // namespace BrowserProcesses
