/*
 * Finds rebuildable artifact folders below home and turns them into entries. `DirWalk` runs the
 * `Visitor` on several workers, and each worker records artifacts in its own list. The finds are
 * grouped by project folder in path order. Each project in a git work tree is then asked about on
 * the `walks` threads. Last, each project's entries are built; an entry is ticked only when its
 * project is old or undated and nothing calls for caution.
 */
#include "devtools/DevProjects.h"

#include "devtools/DevArtifactKind.h"
#include "devtools/DevLocations.h"
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FolderEntries.h"
#include "removal/Exclusions.h"
#include "util/Text.h"
#include "util/Threads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace DevProjects {

namespace {

struct Found
{
    // The artifact's parent folder, decoded from the walk's bytes.
    QString project; // the folder holding the artifact
    QString name;
    DevArtifactKind kind;
};

// One project's artifacts and git's answers; `tracked` is written by exactly one thread.
struct Project
{
    QString folder;
    std::vector<Found> artifacts;
    QHash<QString, DevGitTracked::Tracked> tracked;
};

// Checked only at depth 1, that is, right inside home.
bool isTopLevelSkip(QByteArrayView name)
{
    return name == "Library" || name == ".Trash" || name == "Applications";
}

// What the walk does with one folder below the home folder; records artifacts.
class Visitor
{
public:
    // `m_goPkg` holds home's "go" folder as encoded bytes, so it can be compared with the walk's
    // parent paths without decoding.
    Visitor(const QString& home, DevWalkProgress& progress, const DirWalk::Options& options,
            ExcludedPaths excluded)
        : m_goPkg(QFile::encodeName(QDir(home).filePath(QStringLiteral("go"))))
        , m_excluded(std::move(excluded))
        , m_progress(progress)
        , m_found(options)
    {
    }

    // The order matters. Excluded folders are skipped before recognition, so an excluded artifact
    // is never offered. A recognised artifact is skipped rather than entered, so its contents are
    // not walked. Hidden folders, node_modules that is not an artifact, and packages are never
    // entered.
    DirWalk::Visit operator()(const DirWalk::Entry& entry)
    {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        if (!entry.isFolder())
            return DirWalk::Visit::skip;
        const QByteArrayView name = entry.name();
        if (entry.depth == 1 && isTopLevelSkip(name))
            return DirWalk::Visit::skip;
        if (entry.depth == 2 && name == "pkg" && *entry.parent == m_goPkg)
            return DirWalk::Visit::skip;
        if (!m_excluded.isEmpty() && m_excluded.holds(entry.path()))
            return DirWalk::Visit::skip;
        if (recordArtifact(entry))
            return DirWalk::Visit::skip;
        if (name.startsWith('.') || name == "node_modules" || FS::hasPackageExtension(entry.fileName()))
            return DirWalk::Visit::skip;
        // A folder at depth 14 is still entered, so its children at depth 15 are still checked as
        // artifacts.
        if (entry.depth > kDeepestListed)
            return DirWalk::Visit::skip;
        noteProgress(entry);
        return DirWalk::Visit::enter;
    }

    std::vector<Found> found() const
    {
        std::vector<Found> all;
        // Joined worker by worker; the order is fixed later by project path and listing order.
        m_found.forEach([&](const std::vector<Found>& some) { all.insert(all.end(), some.begin(), some.end()); });
        return all;
    }

private:
    bool recordArtifact(const DirWalk::Entry& entry)
    {
        const QString name = entry.fileName();
        // A cheap name check first, so that the sibling lookups run only for candidate names.
        if (!DevArtifact::isCandidateName(name))
            return false;
        const QString path = entry.path();
        const auto hasSibling = [&](QStringView sibling) {
            // Siblings are looked up through the parent's open folder, without building paths.
            return FolderEntries::contains(entry.parentFd, QFile::encodeName(sibling.toString()));
        };
        const std::optional<DevArtifactKind> kind = DevArtifact::detect(name, hasSibling, path);
        if (!kind)
            return false;
        // Each worker appends only to its own list, so no lock is needed.
        m_found[entry.worker].push_back({QFile::decodeName(*entry.parent), name, *kind});
        return true;
    }

    // The folder text changes far faster than anyone reads it: note every 16th.
    void noteProgress(const DirWalk::Entry& entry)
    {
        // The counter is atomic because several workers enter folders at once. The 1st, 17th,
        // 33rd… folder entered is shown.
        if (m_entered.fetch_add(1, std::memory_order_relaxed) % 16 == 0)
            m_progress.setCurrent(prettyPath(entry.path()));
    }

    QByteArray m_goPkg;
    const ExcludedPaths m_excluded;
    DevWalkProgress& m_progress;
    DirWalk::PerWorker<std::vector<Found>> m_found;
    std::atomic<quint64> m_entered = 0;
};

// The newest change among the project's entries, its artifacts and ".DS_Store" left out.
std::optional<QDateTime> lastChange(const QString& project, const QStringList& listing, const QSet<QString>& artifacts)
{
    // If no entry can be dated, nothing is returned, and `preselected` then treats the project as
    // unknown and ticks it.
    std::optional<QDateTime> newest;
    for (const QString& name : listing) {
        if (artifacts.contains(name) || name == QLatin1String(".DS_Store"))
            continue;
        const std::optional<QDateTime> date = DevLocations::mtime(project + u'/' + name);
        if (date && (!newest || *date > *newest))
            newest = date;
    }
    return newest;
}

// Why an artifact is not offered ticked whatever its project's age; none when nothing stands against it.
struct Caution
{
    DevGitTracked::Tracked tracked = DevGitTracked::Tracked::none;
    bool pythonSource = false;

    // Only a git answer of none with no Python sign leaves nothing against ticking.
    bool any() const { return tracked != DevGitTracked::Tracked::none || pythonSource; }
};

QString reasonFor(DevArtifactKind kind, const QString& project, const std::optional<QDateTime>& lastChanged,
                  const QDateTime& now, const Caution& caution)
{
    const DevArtifact::Info& info = DevArtifact::info(kind);
    const QString change = lastChanged ? QStringLiteral("last changed ") + relativeDate(lastChanged, now)
                                       : QStringLiteral("last change unknown");
    QString reason = info.title + QStringLiteral(" for project “") + project + QStringLiteral("”, ") + change +
                     QStringLiteral(". ");
    // Files tracked by git replace the artifact's explanation entirely. An unknown answer and the
    // Python sign are appended after the explanation instead.
    if (caution.tracked == DevGitTracked::Tracked::some)
        return reason + QStringLiteral("Holds files tracked by git: not all of it is rebuilt.");
    reason += info.explanation;
    if (caution.tracked == DevGitTracked::Tracked::unknown)
        reason += QStringLiteral(" Git couldn't tell whether it holds tracked files.");
    if (caution.pythonSource)
        reason += QStringLiteral(" It also looks like Python source (it holds __init__.py).");
    return reason;
}

// A folder that another tool's marker claims while it holds a Python package's
// __init__.py, in a Python project, may be source rather than output.
bool looksLikePythonSource(const QString& project, const QStringList& listing, const Found& found)
{
    // A virtual environment is never taken for source. Other kinds need pyproject.toml or setup.py
    // in the project plus an __init__.py inside the artifact.
    if (found.kind == DevArtifactKind::venv)
        return false;
    if (!listing.contains(QStringLiteral("pyproject.toml")) && !listing.contains(QStringLiteral("setup.py")))
        return false;
    return FS::exists(project + u'/' + found.name + QStringLiteral("/__init__.py"));
}

// What git tracks in the project's artifacts; nothing to ask outside a work tree.
QHash<QString, DevGitTracked::Tracked> trackedIn(const QString& project, const std::vector<Found>& artifacts,
                                                 const QString& home, const DevGitTracked::Git& git,
                                                 std::stop_token stop)
{
    // An empty answer makes every artifact read as none through `value`'s default.
    if (!DevGitTracked::inWorkTree(project, home))
        return {};
    QStringList names;
    for (const Found& found : artifacts)
        names.append(found.name);
    return DevGitTracked::ask(git, project, names, std::move(stop));
}

// The entries of one project, its artifacts in the order the folder lists them.
QList<DevEntry> projectEntries(const QString& project, std::vector<Found> artifacts, const QDateTime& now,
                               const QHash<QString, DevGitTracked::Tracked>& tracked)
{
    const QStringList listing = FS::childNames(project);
    QSet<QString> names;
    for (const Found& found : artifacts)
        names.insert(found.name);
    // Artifacts missing from the listing get index -1 and come first, keeping their found order,
    // because the sort is stable.
    std::stable_sort(artifacts.begin(), artifacts.end(), [&](const Found& a, const Found& b) {
        return listing.indexOf(a.name) < listing.indexOf(b.name);
    });
    const std::optional<QDateTime> changed = lastChange(project, listing, names);
    const QString title = QFileInfo(project).fileName();
    QList<DevEntry> entries;
    for (const Found& found : artifacts) {
        const DevArtifact::Info& info = DevArtifact::info(found.kind);
        const Caution caution{tracked.value(found.name, DevGitTracked::Tracked::none),
                              looksLikePythonSource(project, listing, found)};
        DevEntry entry;
        entry.url = QUrl::fromLocalFile(project + u'/' + found.name);
        entry.title = title;
        entry.subtitle = prettyPath(project);
        entry.badge = info.title;
        // Ticked only when the project is old or undated and no caution holds.
        entry.selected = preselected(changed, now) && !caution.any();
        entry.reason = reasonFor(found.kind, title, changed, now, caution);
        entry.lastChanged = changed;
        entry.icon = info.icon;
        entries.append(entry);
    }
    return entries;
}

} // namespace

qint64 wholeDaysSince(const QDateTime& date, const QDateTime& now)
{
    // The milliseconds are divided by 86,400,000 and cut towards zero, so 89.9 days gives 89.
    return date.msecsTo(now) / (86'400 * 1000);
}

bool preselected(const std::optional<QDateTime>& lastChanged, const QDateTime& now)
{
    // A project last changed exactly 90 days ago gives 90 and is ticked; one at 89 days is not.
    return !lastChanged || wholeDaysSince(*lastChanged, now) >= 90;
}

QList<DevEntry> find(const QString& home, DevWalkProgress& progress, const QDateTime& now,
                     const ExcludedPaths& excluded, QThreadPool& walks, const DevGitTracked::Git& git,
                     std::stop_token stop)
{
    progress.setCurrent(QStringLiteral("~"));
    DirWalk::Options options;
    options.pool = &walks;
    // The walk stays on home's file system and stops with `stop`.
    options.oneFileSystem = true;
    options.stop = stop;
    Visitor visitor(home, progress, options, excluded);
    DirWalk::walk(home, std::ref(visitor), options);

    // A `std::map` orders the projects by path.
    std::map<QString, std::vector<Found>> byProject;
    for (Found& found : visitor.found())
        byProject[found.project].push_back(std::move(found));
    // Git is asked about the projects side by side: each run mostly waits for git to start.
    std::vector<Project> projects;
    for (auto& [folder, artifacts] : byProject)
        projects.push_back({folder, std::move(artifacts), {}});
    // Each worker claims the next unclaimed index until all are taken, so every project is asked
    // about once. The number of workers is capped by the project count.
    std::atomic<size_t> next = 0;
    runOnThreads(walks, int(std::min<size_t>(QThread::idealThreadCount(), projects.size())), [&] {
        for (size_t i = next++; i < projects.size(); i = next++)
            projects[i].tracked = trackedIn(projects[i].folder, projects[i].artifacts, home, git, stop);
    });
    QList<DevEntry> entries;
    // The artifacts are moved, since each project is used only once here.
    for (Project& project : projects)
        entries.append(projectEntries(project.folder, std::move(project.artifacts), now, project.tracked));
    return entries;
}

} // namespace DevProjects
