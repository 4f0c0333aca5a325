#include "uninstaller/AppImageProcesses.h"

#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"

#include <QHash>
#include <QSet>

namespace AppImageProcesses {

namespace {

// The file as /proc names it (links resolved) and as it was given.
QSet<QString> namesOf(const QString& path)
{
    QSet<QString> names{standardizedPath(path)};
    if (const std::optional<QString> real = RealPath::of(path))
        names.insert(*real);
    names.remove(QString());
    return names;
}

} // namespace

QList<ProcessList::Process> of(const QString& path, const QList<ProcessList::Process>& table,
                               const AppImageOf& appImageOf)
{
    const QSet<QString> names = namesOf(path);
    if (names.isEmpty())
        return {};
    QHash<int, int> parents;
    QSet<int> runtimes;
    for (const ProcessList::Process& process : table) {
        parents.insert(process.pid, process.parentPid);
        if (names.contains(process.path))
            runtimes.insert(process.pid);
    }
    // Walks up at most as many steps as there are processes, so a loop in a
    // changing table cannot hold it.
    const auto descendsFromRuntime = [&](int pid) {
        for (qsizetype step = 0; step < table.size() && pid > 0; ++step) {
            pid = parents.value(pid);
            if (runtimes.contains(pid))
                return true;
        }
        return false;
    };
    QList<ProcessList::Process> found;
    for (const ProcessList::Process& process : table) {
        if (runtimes.contains(process.pid) || descendsFromRuntime(process.pid)
            || names.contains(standardizedPath(appImageOf(process.pid))))
            found.append(process);
    }
    return found;
}

AppImageOf fromProc()
{
    return [](int pid) { return ProcessList::environmentValue(pid, QStringLiteral("APPIMAGE")).value_or(QString()); };
}

} // namespace AppImageProcesses
