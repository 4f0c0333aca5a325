/*
 * Turns the facts gathered for one uninstall into a removal plan. build makes the items (the
 * bundle first, then each chosen footprint item in order), the administrator shell lines, the note
 * and the quitting step. make binds the quitting step to its services and a thread pool and fills
 * in the RemovalPlan. Root-owned processes are ended by the administrator lines; the others are
 * ended by the quitting step.
 */
#include "uninstaller/UninstallPlan.h"

#include "platform/desktop/PlatformWords.h"
#include "removal/Protection.h"
#include "util/Shell.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace UninstallPlan {

namespace {

using Kind = Footprint::Kind;

QString reasonFor(Kind kind, const QString& name)
{
    switch (kind) {
    case Kind::userFile:
        return QStringLiteral("Settings, caches or data ") + name + QStringLiteral(" stored in your Library.");
    case Kind::systemFile:
        return QStringLiteral("System-wide file installed by ") + name + u'.';
    case Kind::daemon:
        return QStringLiteral("Background service that runs ") + name
               + QStringLiteral(" code as root. It is stopped first, then removed.");
    case Kind::systemAgent:
    case Kind::userAgent:
        return QStringLiteral("Starts part of ") + name
               + QStringLiteral(" when you log in. It is stopped first, then removed.");
    }
    // Reached only for a value outside the enumeration, and gives an empty reason.
    return {};
}

// An app whose version is unknown is named without one.
QString appReason(const AppInfo& app)
{
    if (app.version.isEmpty())
        return QStringLiteral("The ") + app.name + QStringLiteral(" app itself.");
    return QStringLiteral("The ") + app.name + QStringLiteral(" app itself (version ") + app.version
           + QStringLiteral(").");
}

PlanItem planItem(const QString& path, qint64 size, const QString& reason, bool needsAdmin)
{
    PlanItem item;
    item.url = QUrl::fromLocalFile(path);
    item.size = size;
    item.reason = reason;
    item.needsAdmin = needsAdmin;
    return item;
}

QList<PlanItem> itemsOf(const Facts& facts)
{
    const AppInfo& app = facts.app;
    // The bundle is always the first item, with size 0 when unmeasured; each footprint item's need
    // for a password follows from its kind.
    QList<PlanItem> items{planItem(app.url, app.size.value_or(0), appReason(app), facts.appNeedsAdmin)};
    for (const Footprint& entry : facts.chosen)
        items.append(planItem(entry.url, entry.size, reasonFor(entry.kind, app.name),
                              Footprint::needsPassword(entry.kind)));
    return items;
}

// A service whose file the removal will refuse is left running too.
bool mayStop(const Footprint& entry, const ExcludedPaths& excluded)
{
    return !Protection::isLocked(entry.url) && !excluded.holds(entry.url);
}

QList<RecordedProcess> ownedByRoot(const QList<RecordedProcess>& processes, bool root)
{
    QList<RecordedProcess> found;
    std::copy_if(processes.begin(), processes.end(), std::back_inserter(found),
                 [root](const RecordedProcess& process) { return (process.user == u"root") == root; });
    return found;
}

QStringList adminPreludeOf(const Facts& facts, const QList<RecordedProcess>& rootProcesses)
{
    // Daemons come first, then system agents, then the root kill line. Each bootout ends in "||
    // true", so its failure does not fail the line.
    QStringList lines;
    for (const Footprint& entry : facts.chosen) {
        if (entry.kind == Kind::daemon && mayStop(entry, facts.excluded))
            lines.append(QStringLiteral("/bin/launchctl bootout system ") + Shell::quote(entry.url)
                         + QStringLiteral(" 2>/dev/null || true"));
    }
    for (const Footprint& entry : facts.chosen) {
        if (entry.kind == Kind::systemAgent && mayStop(entry, facts.excluded))
            lines.append(QStringLiteral("/bin/launchctl bootout gui/") + QString::number(facts.uid) + u' '
                         + Shell::quote(entry.url) + QStringLiteral(" 2>/dev/null || true"));
    }
    if (!rootProcesses.isEmpty())
        lines.append(rootKillLine(rootProcesses));
    return lines;
}

std::optional<QString> noteOf(const Facts& facts, const Parts& parts, bool rootProcesses)
{
    QStringList note;
    // Running means any process from inside the bundle or any matching running application; the
    // services clause appears only when root processes will be stopped.
    if (!facts.processes.isEmpty() || !facts.applications.isEmpty())
        note.append(facts.app.name + QStringLiteral(" is running. Brimstack will quit it")
                    + (rootProcesses ? QStringLiteral(" and stop its background services") : QString())
                    + QStringLiteral(" before removing anything."));
    const bool needsPassword = std::any_of(parts.items.begin(), parts.items.end(),
                                           [](const PlanItem& item) { return item.needsAdmin; });
    // The password sentence appears when any item needs administrator rights or any administrator
    // line exists; with neither sentence, the note is absent.
    if (needsPassword || !parts.adminPrelude.isEmpty())
        note.append(PlatformWords::passwordOnce());
    if (note.isEmpty())
        return std::nullopt;
    return note.join(u' ');
}

// `signal` sent to `pid` only while its executable and start time are still the
// recorded ones. The executable is read again as root, since a process of another
// user was listed by the first argument it wrote itself; the 20th field after the
// last ")" of /proc/PID/stat is field 22, the start time.
QString guardedSignal(const RecordedProcess& process, const char* signal)
{
    const QString pid = QString::number(process.pid);
    // With no /proc entry, both commands print nothing, so the test fails and no signal is sent.
    // The greedy sed removes everything through the last ") ", so a command name holding spaces or
    // parentheses does not shift the fields.
    return QStringLiteral("[ \"$(/bin/readlink /proc/") + pid + QStringLiteral("/exe 2>/dev/null)\" = ")
           + Shell::quote(process.executable) + QStringLiteral(" ] && [ \"$(/bin/sed 's/^.*) //' /proc/") + pid
           + QStringLiteral("/stat 2>/dev/null | /usr/bin/cut -d' ' -f20)\" = ") + QString::number(process.startTicks)
           + QStringLiteral(" ] && /bin/kill -") + QLatin1String(signal) + u' ' + pid + QStringLiteral(" 2>/dev/null");
}

} // namespace

QString rootKillLine(const QList<RecordedProcess>& rootProcesses)
{
    QStringList terms;
    QStringList kills;
    for (const RecordedProcess& process : rootProcesses) {
        terms.append(guardedSignal(process, "TERM"));
        kills.append(guardedSignal(process, "KILL"));
    }
    // Two processes give "T1; T2; /bin/sleep 1; K1; K2 || true": all TERMs, one second, then all
    // KILLs, and the trailing "|| true" makes the line end in success.
    return terms.join(QStringLiteral("; ")) + QStringLiteral("; /bin/sleep 1; ") + kills.join(QStringLiteral("; "))
           + QStringLiteral(" || true");
}

Parts build(const Facts& facts)
{
    // Split once: root processes go to the administrator lines, the others to the quitting step's
    // userProcesses.
    const QList<RecordedProcess> rootProcesses = ownedByRoot(facts.processes, true);
    Parts parts;
    parts.items = itemsOf(facts);
    parts.adminPrelude = adminPreludeOf(facts, rootProcesses);
    // The note reads the items and the prelude, so it is made after them.
    parts.note = noteOf(facts, parts, !rootProcesses.isEmpty());
    parts.quitting.applications = facts.applications;
    for (const Footprint& entry : facts.chosen) {
        if (entry.kind == Kind::userAgent)
            parts.quitting.userAgents.append(entry.url);
    }
    parts.quitting.uid = facts.uid;
    parts.quitting.userProcesses = ownedByRoot(facts.processes, false);
    return parts;
}

RemovalPlan make(const Facts& facts, const QuittingStep::Services& services, QThreadPool& pool)
{
    Parts parts = build(facts);
    RemovalPlan plan;
    plan.title = QStringLiteral("Uninstall ") + facts.app.name;
    plan.module = QStringLiteral("Uninstaller");
    plan.items = std::move(parts.items);
    plan.toTrash = true;
    plan.allowPermanent = true;
    plan.note = std::move(parts.note);
    // Each call of the prelude starts a new run on the pool and returns its future; the task holds
    // its own copies of the step and the services.
    plan.prelude = [quitting = std::move(parts.quitting), services, pool = &pool] {
        return QtConcurrent::run(pool, [quitting, services] { quitting.run(services); });
    };
    plan.adminPrelude = std::move(parts.adminPrelude);
    return plan;
}

} // namespace UninstallPlan
