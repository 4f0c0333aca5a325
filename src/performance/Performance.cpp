/*
 * Holds the fixed table of maintenance tasks, picks the user's processes holding the most memory,
 * and turns a run's outcome into the line shown for it. The listing overload of topProcesses trims
 * to the heaviest ten before paths are resolved, then passes them through the list overload, which
 * filters by owner and id, sorts again and caps. Both resultText overloads share the success text
 * and the failure prefix.
 */
#include "performance/Performance.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/UserIds.h"

#include <algorithm>

namespace Performance {

namespace {

// Cap shared by both topProcesses overloads.
constexpr int rowLimit = 10;

// The id doubles as the key handed to MaintenanceCommands::of, so each entry gets the command of
// the same name.
MaintenanceTask task(const char* id, const QString& title, const QString& detail, const char* icon, bool admin)
{
    const QString key = QLatin1String(id);
    return {key, title, detail, QLatin1String(icon), admin, MaintenanceCommands::of(key)};
}

const QString doneText = QStringLiteral("Done ✓");

QString didNotFinish(const QString& why)
{
    return QStringLiteral("Didn't finish: ") + why;
}

} // namespace

const QList<MaintenanceTask>& tasks()
{
    // A function-local static, built once on first call with thread-safe initialisation, so both
    // the pool thread checking programs and the screen may call it.
    static const QList<MaintenanceTask> table{
        task("ram", QStringLiteral("Free Up RAM"),
             PlatformWords::freeUpRamText(),
             "memorychip", true),
        task("dns", QStringLiteral("Flush DNS Cache"),
             QStringLiteral("Fixes websites that won't load after a network or DNS change."), "network", true),
        task("spotlight", PlatformWords::searchIndexTitle(), PlatformWords::searchIndexText(), "magnifyingglass",
             true),
        task("snapshots", QStringLiteral("Thin Time Machine Snapshots"),
             QStringLiteral("Removes local snapshots to release purgeable space."), "clock.arrow.circlepath", true),
        task("launchservices", PlatformWords::appMenuCacheTitle(), PlatformWords::appMenuCacheText(),
             "list.bullet.rectangle", false),
    };
    return table;
}

QString displayName(const QString& executable)
{
    // indexOf finds the first ".app/", so the outermost bundle wins:
    // "/Applications/A.app/Contents/MacOS/A" finds it at 15, leaves "/Applications/A", and the
    // last section is "A". With no bundle, "/usr/bin/top" gives "top".
    const qsizetype bundle = executable.indexOf(QStringLiteral(".app/"));
    const QString path = bundle >= 0 ? executable.left(bundle) : executable;
    return path.section(u'/', -1);
}

QList<ProcessRow> topProcesses(const QList<ProcessList::Process>& processes, const QString& user)
{
    QList<ProcessRow> rows;
    for (const ProcessList::Process& process : processes) {
        if (process.pid <= 0 || process.user != user || process.ended)
            continue;
        rows.append({process.pid, displayName(process.path), process.cpu, process.residentBytes, process.path,
                     process.startTicks, process.commandLine});
    }
    // Stable, so processes of equal memory keep the listing's order; the cut to ten comes only
    // after sorting.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProcessRow& a, const ProcessRow& b) { return a.memory > b.memory; });
    if (rows.size() > rowLimit)
        rows.resize(rowLimit);
    return rows;
}

// Every process of the user is read for its memory; only the rows shown have
// their executable resolved, and only when the last listing did not show them.
QList<ProcessRow> topProcesses(ProcessList::UserListing& listing)
{
    QList<ProcessList::Process> mine = listing.list();
    // Ended processes go first so a zombie cannot take one of the ten slots; trimming before
    // withPaths means only the kept rows have their executable resolved.
    mine.removeIf([](const ProcessList::Process& process) { return process.ended; });
    std::stable_sort(mine.begin(), mine.end(), [](const ProcessList::Process& a, const ProcessList::Process& b) {
        return a.residentBytes > b.residentBytes;
    });
    if (mine.size() > rowLimit)
        mine.resize(rowLimit);
    return topProcesses(listing.withPaths(std::move(mine)), listing.userName());
}

bool stillRuns(const ProcessRow& row, const QString& procRoot)
{
    const std::optional<ProcessList::Process> now = ProcessList::find(row.id, procRoot);
    // The same pid is not enough: path and start time must match too, so a reused pid counts as
    // gone. No process found gives false.
    return now && !now->ended && now->path == row.path && now->startTicks == row.startTicks;
}

QString resultText(const Shell::AdminResult& result)
{
    if (result.ok)
        return doneText;
    return didNotFinish(result.cancelled ? QStringLiteral("the password prompt was cancelled.")
                                         : QStringLiteral("the command failed."));
}

QString resultText(const ToolRunner::Result& result)
{
    // Checked in this order, the first match wins: a started run that did not time out but has an
    // exit code gives, say, "Didn't finish: the command failed (exit status 2)."
    if (result.succeeded())
        return doneText;
    if (!result.started())
        return didNotFinish(QStringLiteral("its tool could not be started."));
    if (result.timedOut)
        return didNotFinish(QStringLiteral("it took too long and was stopped."));
    if (result.exitCode)
        return didNotFinish(QStringLiteral("the command failed (exit status %1).").arg(*result.exitCode));
    return didNotFinish(QStringLiteral("the command failed."));
}

QString userName()
{
    // Uses the effective user id, the same one the system listing is made for.
    return ProcessList::userName(UserIds::effective());
}

} // namespace Performance
