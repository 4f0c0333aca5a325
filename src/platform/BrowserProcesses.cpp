#include "platform/BrowserProcesses.h"

#include "platform/ProcessSignal.h"

#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace BrowserProcesses {

namespace {

bool isNamed(const ProcessList::Process& process, const QStringList& names)
{
    return names.contains(QFileInfo(process.path).fileName()) || names.contains(process.command);
}

} // namespace

QList<ProcessList::Process> mine()
{
    const QString me = ProcessList::userName(::getuid());
    QList<ProcessList::Process> own = ProcessList::list();
    own.removeIf([&](const ProcessList::Process& process) { return process.user != me; });
    return own;
}

bool anyNamed(const QList<ProcessList::Process>& processes, const QStringList& names)
{
    return std::any_of(processes.begin(), processes.end(),
                       [&](const ProcessList::Process& process) { return isNamed(process, names); });
}

int askToQuit(const QStringList& names)
{
    int asked = 0;
    for (const ProcessList::Process& process : mine()) {
        if (isNamed(process, names) && ProcessSignal::sendIfSame(process.pid, process.path, process.startTicks, SIGTERM))
            ++asked;
    }
    return asked;
}

} // namespace BrowserProcesses
