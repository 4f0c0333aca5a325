#include "performance/Performance.h"

#include "platform/PlatformWords.h"
#include "platform/UserIds.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Performance {

namespace {

constexpr int rowLimit = 10;
constexpr int messageLimit = 80;

MaintenanceTask task(const char* id, const QString& title, const QString& detail, const char* icon, bool admin)
{
    const QString key = QLatin1String(id);
    return {key, title, detail, QLatin1String(icon), admin, MaintenanceCommands::of(key)};
}

// The first `count` characters as a reader sees them (a flag or an accented
// letter is one, however many code units it takes).
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count && (end = boundaries.toNextBoundary()) >= 0)
        ++seen;
    return seen < count || end < 0 ? text : text.left(end);
}

} // namespace

const QList<MaintenanceTask>& tasks()
{
    static const QList<MaintenanceTask> table{
        task("ram", QStringLiteral("Free Up RAM"),
             PlatformWords::freeUpRamText(),
             "memorychip", true),
        task("dns", QStringLiteral("Flush DNS Cache"),
             QStringLiteral("Fixes websites that won't load after a network or DNS change."), "network", true),
        task("spotlight", QStringLiteral("Reindex Spotlight"),
             QStringLiteral("Rebuilds the search index when Spotlight misses files. Takes a while to finish in the "
                            "background."),
             "magnifyingglass", true),
        task("snapshots", QStringLiteral("Thin Time Machine Snapshots"),
             QStringLiteral("Removes local snapshots to release purgeable space."), "clock.arrow.circlepath", true),
        task("launchservices", QStringLiteral("Rebuild Launch Services"),
             QStringLiteral("Fixes duplicate entries in the \"Open With\" menu and wrong default apps."),
             "list.bullet.rectangle", false),
    };
    return table;
}

QString displayName(const QString& executable)
{
    const qsizetype bundle = executable.indexOf(QStringLiteral(".app/"));
    const QString path = bundle >= 0 ? executable.left(bundle) : executable;
    return path.section(u'/', -1);
}

QList<ProcessRow> topProcesses(const QList<ProcessList::Process>& processes, const QString& user)
{
    QList<ProcessRow> rows;
    for (const ProcessList::Process& process : processes) {
        if (process.pid <= 0 || process.user != user)
            continue;
        rows.append({process.pid, displayName(process.path), process.cpu, process.residentBytes, process.path,
                     process.startTicks});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProcessRow& a, const ProcessRow& b) { return a.memory > b.memory; });
    if (rows.size() > rowLimit)
        rows.resize(rowLimit);
    return rows;
}

QList<ProcessRow> topProcesses()
{
    return topProcesses(ProcessList::list(), userName());
}

QString resultText(bool ok, const QString& message)
{
    if (ok)
        return QStringLiteral("Done ✓");
    return QStringLiteral("Didn't finish: ") + firstCharacters(message, messageLimit);
}

QString resultText(const Shell::AdminResult& result)
{
    return resultText(result.ok, result.message);
}

QString resultText(const ToolRunner::Result& result)
{
    return resultText(result.succeeded(), result.started() ? result.output : result.failure);
}

QString userName()
{
    return ProcessList::userName(UserIds::effective());
}

} // namespace Performance
