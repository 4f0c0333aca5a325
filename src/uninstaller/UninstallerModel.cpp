/*
 * Backs the uninstaller view: the list of applications with its filter and sort, the selected
 * application's footprint and running processes, and the uninstall itself. load lists applications
 * through m_lists, which clears the list as it starts, appends each one as it arrives and measures
 * sizes when done. select starts a background search, whose result is applied only if the same
 * application is still selected. uninstall gathers plan facts, hands the plan to the review
 * service and applies its outcome. Background jobs run on the scans pool and return plain values
 * that the handlers apply to the model's state.
 */
#include "uninstaller/UninstallerModel.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"
#include "platform/files/UserIds.h"
#include "platform/formats/AppImageFile.h"
#include "platform/formats/PropertyList.h"
#include "platform/places/UninstallerPlaces.h"
#include "platform/processes/ProcessDisplay.h"
#include "platform/processes/ProcessList.h"
#include "platform/processes/ProcessSignal.h"
#include "platform/processes/ToolRunner.h"
#include "platform/processes/WindowClose.h"
#include "removal/Exclusions.h"
#include "uninstaller/AppImageProcesses.h"
#include "uninstaller/FootprintSearch.h"
#include "uninstaller/UninstallerScan.h"
#include "uninstaller/Workspace.h"
#include "util/Text.h"
#include "util/Pools.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <thread>

// What a footprint search found for one application.
struct UninstallerModel::Search
{
    // The url says which application the result belongs to, so a late result for another selection
    // can be dropped.
    QString url;
    QList<Footprint> footprint;
    QList<RunningProcess> processes;
    bool workspaceRunning = false;
};

// The lighter result of a process refresh, checked by url the same way.
struct UninstallerModel::Processes
{
    QString url;
    QList<RunningProcess> processes;
    bool workspaceRunning = false;
};

namespace {

using namespace std::chrono_literals;

// An application last opened more than this many days before now counts as unused.
constexpr int unusedDays = 90;

QString ownUser()
{
    return ProcessList::userName(UserIds::effective());
}

bool workspaceRuns(const QList<ProcessList::Process>& table, const AppInfo& app)
{
    // True when the workspace lists any running application of this user that matches the bundle's
    // path or identifier.
    return !Workspace::of(Workspace::runningApps(table, ownUser()), app.url, app.bundleID).isEmpty();
}

// The folder holding the bundle and the bundle itself may both be changed by the user.
bool userMayRemove(const QString& bundle)
{
    // If either is not writable, removing the bundle needs administrator rights.
    return FileStatus::isWritable(bundle) && FileStatus::isWritable(QFileInfo(bundle).path());
}

QList<RecordedProcess> recorded(const QList<RunningProcess>& processes, const QList<ProcessList::Process>& table)
{
    QList<RecordedProcess> found;
    for (const RunningProcess& process : processes) {
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const ProcessList::Process& p) { return p.pid == process.pid; });
        // Executable and start time come from the process table entry. A process missing from the
        // table by then is left out, so it is never signalled.
        if (entry != table.end())
            found.append({process.pid, process.user, entry->path, entry->startTicks});
    }
    return found;
}

QList<RecordedProcess> processesOf(const QList<Workspace::RunningApp>& apps)
{
    QList<RecordedProcess> found;
    for (const Workspace::RunningApp& app : apps)
        found.append(app.process);
    return found;
}

QDateTime lastUsedOrPast(const AppInfo& app)
{
    // An application never opened gets an instant far in the past, so it always counts as unused
    // and comes first when sorted by last use.
    return app.lastUsed.value_or(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2));
}

} // namespace

UninstallerModel::Services UninstallerModel::Services::system(ReviewStep review, DisplayDeadlines& deadlines)
{
    // The quitting services are given in the order quit, signal, run, pause, showsWindow.
    // deadlines is captured by reference and must outlive the returned services.
    return {std::move(review),
            [] { return ProcessList::list(); },
            // The user confirmed that the application will be quit: one with no
            // window to ask, or whose display cannot be reached, gets SIGTERM at once.
            {[&deadlines](const RecordedProcess& process) {
                 return ProcessSignal::askOrTerminateIfSame(process.pid, process.executable, process.startTicks,
                                                            ProcessDisplay::of(process.pid), deadlines);
             },
             [](const RecordedProcess& process, int signal) {
                 return ProcessSignal::sendIfSame(process.pid, process.executable, process.startTicks, signal);
             },
             ToolRunner::runPlain, [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
             // Windows the display no longer tells count as none: the process is
             // ended all the same, and SIGTERM first lets it close properly.
             [&deadlines](const RecordedProcess& process) {
                 const std::optional<XDisplay> display = ProcessDisplay::of(process.pid);
                 return display && WindowClose::shownWindows(process.pid, *display, deadlines).value_or(0) > 0;
             }},
            [] { return QDateTime::currentDateTime(); }};
}

QString UninstallerModel::label(Sort sort)
{
    switch (sort) {
    case Sort::size:
        return QStringLiteral("Size");
    case Sort::name:
        return QStringLiteral("Name");
    case Sort::lastUsed:
        return QStringLiteral("Last opened");
    }
    return {};
}

std::optional<UninstallerModel::Sort> UninstallerModel::sortFrom(const QString& text)
{
    // The inverse of label: only the exact text matches, and anything else gives nothing.
    for (const Sort sort : {Sort::size, Sort::name, Sort::lastUsed}) {
        if (label(sort) == text)
            return sort;
    }
    return std::nullopt;
}

UninstallerModel::UninstallerModel(Pools& pools, Exclusions& exclusions, Services services, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_exclusions(exclusions)
    , m_services(std::move(services))
    , m_lists(this, pools.scans(),
              {.started = [this](const auto&) { startListing(); },
               .progress = [this](const AppInfo& app) { applyListed(app); },
               .apply = [this](NoResult) {
                   setListing(false);
                   measure();
               }})
    , m_sizes(this, pools.scans(), {.started = {}, .progress = [this](const auto& size) { applySize(size); }, .apply = {}})
    , m_searches(std::make_unique<JobRunner<QString, Search>>(
          this, pools.scans(), JobRunner<QString, Search>::Handlers{.apply = [this](Search found) { applySearch(found); }}))
    , m_refreshes(std::make_unique<JobRunner<QString, Processes>>(
          this, pools.scans(), JobRunner<QString, Processes>::Handlers{.apply = [this](Processes found) { applyProcesses(found); }}))
{
}

UninstallerModel::~UninstallerModel() = default;

void UninstallerModel::setApps(QList<AppInfo> apps)
{
    // Always emits, even when the list is the same.
    m_apps = std::move(apps);
    emit appsChanged();
}

void UninstallerModel::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    m_search = search;
    emit searchChanged();
}

void UninstallerModel::setSort(Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    emit sortChanged();
}

void UninstallerModel::setUnusedOnly(bool unusedOnly)
{
    if (m_unusedOnly == unusedOnly)
        return;
    m_unusedOnly = unusedOnly;
    emit unusedOnlyChanged();
}

void UninstallerModel::clearAlert()
{
    setAlert({});
}

QList<AppInfo> UninstallerModel::visible() const
{
    // The cutoff is the services' current time less 90 days.
    const QDateTime cutoff = m_services.now().addDays(-unusedDays);
    const QLocale locale;
    const QString search = locale.toLower(m_search);
    QList<AppInfo> shown;
    for (const AppInfo& app : m_apps) {
        // Case is folded with the current locale and any substring of the name matches; an empty
        // search keeps everything.
        if (!search.isEmpty() && !locale.toLower(app.name).contains(search))
            continue;
        // Unused-only keeps applications last opened strictly before the cutoff.
        if (m_unusedOnly && !(lastUsedOrPast(app) < cutoff))
            continue;
        shown.append(app);
    }
    switch (m_sort) {
    case Sort::size:
        // Stable sorts keep list order among equals. Size puts the largest first, counting an
        // unmeasured application as 0.
        std::stable_sort(shown.begin(), shown.end(), [](const AppInfo& a, const AppInfo& b) {
            return a.size.value_or(0) > b.size.value_or(0);
        });
        break;
    case Sort::name: {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Names compare through a collator that ignores case, so the order follows the locale.
        std::stable_sort(shown.begin(), shown.end(),
                         [&](const AppInfo& a, const AppInfo& b) { return collator.compare(a.name, b.name) < 0; });
        break;
    }
    case Sort::lastUsed:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const AppInfo& a, const AppInfo& b) { return lastUsedOrPast(a) < lastUsedOrPast(b); });
        break;
    }
    return shown;
}

std::optional<AppInfo> UninstallerModel::current() const
{
    // Nothing selected, or a selection no longer in the list, gives no application.
    if (m_selectedApp.isEmpty())
        return std::nullopt;
    const auto found = std::find_if(m_apps.begin(), m_apps.end(),
                                    [this](const AppInfo& app) { return app.url == m_selectedApp; });
    return found == m_apps.end() ? std::nullopt : std::optional<AppInfo>(*found);
}

bool UninstallerModel::isRunning() const
{
    // Counts processes from inside the bundle or a workspace application, and only while an
    // application is selected.
    return current() && (!m_processes.isEmpty() || m_workspaceRunning);
}

QFuture<void> UninstallerModel::load()
{
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    // Each load passes a new counter with the folders, so no two loads carry the same input.
    return m_lists.run({UninstallerPlaces::applicationFolders(), ++m_loads}, [](const auto& input, auto& job) {
        UninstallerScan::listApps(input.first, [&job](const AppInfo& app) { job.progress(app); }, job.stopToken());
        return NoResult{};
    });
}

// A new listing starts from an empty list; what is dropped meanwhile stays.
void UninstallerModel::startListing()
{
    setListing(true);
    if (!m_apps.isEmpty())
        setApps({});
}

void UninstallerModel::applyListed(const AppInfo& app)
{
    const bool listed = std::any_of(m_apps.begin(), m_apps.end(), [&](const AppInfo& known) { return known.url == app.url; });
    // A url already listed or on the exclusion list is ignored, so an application dropped in
    // earlier is not doubled.
    if (listed || m_exclusions.isExcluded(app.url))
        return;
    m_apps.append(app);
    emit appsChanged();
}

void UninstallerModel::setListing(bool listing)
{
    if (m_listing == listing)
        return;
    m_listing = listing;
    emit listingChanged();
}

// Measures every application still without a size, one after another, each walk
// helped by the walks pool; each size is applied as it comes.
void UninstallerModel::measure()
{
    QStringList unmeasured;
    // Only applications without a size at the time of the call are measured.
    for (const AppInfo& app : std::as_const(m_apps)) {
        if (!app.size)
            unmeasured.append(app.url);
    }
    if (unmeasured.isEmpty())
        return;
    m_sizes.run(unmeasured, [walks = &m_pools.walks()](const QStringList& paths, auto& job) {
        for (const QString& path : paths) {
            const qint64 size = DirWalk::allocatedSize(path, walks, job.stopToken());
            // A stopped walk reports nothing for that path, so a partial size is never applied.
            if (job.stopRequested())
                break;
            job.progress({path, size});
        }
        return NoResult{};
    });
}

void UninstallerModel::applySize(const std::pair<QString, qint64>& size)
{
    // Only the first application with that url takes the size; one removed meanwhile is ignored.
    for (AppInfo& app : m_apps) {
        if (app.url == size.first) {
            app.size = size.second;
            emit appsChanged();
            return;
        }
    }
}

void UninstallerModel::add(const QUrl& droppedURL)
{
    // A non-local URL gives an empty path, which has no "app" suffix.
    const QString path = droppedURL.isLocalFile() ? standardizedPath(droppedURL.toLocalFile()) : QString();
    // Only a ".app" bundle or an AppImage is accepted; anything else is ignored without changing
    // the selection.
    if (QFileInfo(path).suffix() != u"app" && !UninstallerScan::isAppImage(path))
        return;
    const bool listed = std::any_of(m_apps.begin(), m_apps.end(), [&](const AppInfo& app) { return app.url == path; });
    if (!listed) {
        // A new application is added and measured only when its info can be read.
        if (std::optional<AppInfo> app = UninstallerScan::info(path)) {
            m_apps.append(*app);
            emit appsChanged();
            measure();
        }
    }
    // Selected even when its info could not be read; current then finds nothing and select stops
    // early.
    select(path);
}

void UninstallerModel::select(const QString& url)
{
    setSelectedApp(standardizedPath(url));
    setLastResult({});
    const std::optional<AppInfo> app = current();
    if (!app)
        return;
    // The previous footprint and processes are cleared before the search starts, so nothing from
    // another application is shown meanwhile.
    setFootprint({});
    setProcesses({}, false);
    setScanning(true);
    // The job copies the application and the process lister. exclusions is taken by reference, so
    // the model must outlive the job.
    m_searches->run(app->url, [app = *app, table = m_services.processes, &exclusions = m_exclusions](const QString&, auto&) {
        QList<Footprint> footprint = UninstallerScan::findFootprint(app);
        // Excluded items are removed before the result reaches the model.
        footprint.removeIf([&exclusions](const Footprint& item) { return exclusions.isExcluded(item.url); });
        const QList<ProcessList::Process> processes = table();
        return Search{app.url, std::move(footprint), UninstallerScan::findProcesses(app.url, processes), workspaceRuns(processes, app)};
    });
}

void UninstallerModel::applySearch(const Search& found)
{
    // A result for an application no longer selected is dropped.
    if (found.url != m_selectedApp)
        return;
    setFootprint(found.footprint);
    setProcesses(found.processes, found.workspaceRunning);
    setScanning(false);
}

void UninstallerModel::refreshProcesses()
{
    const std::optional<AppInfo> app = current();
    if (!app)
        return;
    m_refreshes->run(app->url, [app = *app, table = m_services.processes](const QString&, auto&) {
        const QList<ProcessList::Process> processes = table();
        return Processes{app.url, UninstallerScan::findProcesses(app.url, processes), workspaceRuns(processes, app)};
    });
}

void UninstallerModel::applyProcesses(const Processes& found)
{
    if (found.url == m_selectedApp)
        setProcesses(found.processes, found.workspaceRunning);
}

void UninstallerModel::toggle(const QUuid& id)
{
    // Finds the item by id and flips its tick; an unknown id changes nothing.
    for (Footprint& item : m_footprint) {
        if (item.id == id) {
            item.selected = !item.selected;
            emit footprintChanged();
            return;
        }
    }
}

std::optional<UninstallPlan::Facts> UninstallerModel::planFacts() const
{
    const std::optional<AppInfo> app = current();
    if (!app)
        return std::nullopt;
    UninstallPlan::Facts facts;
    // Everything is read at uninstall time: exclusions, writability, the ticked items and a fresh
    // process table.
    facts.excluded = m_exclusions.current();
    facts.app = *app;
    facts.appNeedsAdmin = !userMayRemove(app->url);
    std::copy_if(m_footprint.begin(), m_footprint.end(), std::back_inserter(facts.chosen),
                 [](const Footprint& item) { return item.selected; });
    const QList<ProcessList::Process> table = m_services.processes();
    // Bundle processes are recorded against the same table read, so pids, executables and start
    // times agree.
    facts.processes = recorded(UninstallerScan::findProcesses(app->url, table), table);
    facts.applications = processesOf(Workspace::of(Workspace::runningApps(table, ownUser()), app->url, app->bundleID));
    // A running AppImage is the application itself: asked to quit, waited for, forced.
    if (UninstallerScan::isAppImage(app->url))
        std::copy_if(facts.processes.begin(), facts.processes.end(), std::back_inserter(facts.applications),
                     [](const RecordedProcess& process) { return process.user != u"root"; });
    // The real user id, which names the gui/<uid> launchd domain.
    facts.uid = UserIds::real();
    return facts;
}

QFuture<void> UninstallerModel::uninstall()
{
    const std::optional<UninstallPlan::Facts> facts = planFacts();
    // With no application selected, nothing happens and the returned future is already finished.
    if (!facts)
        return QtFuture::makeReadyFuture();
    setBusy(true);
    // busy stays set until the review's outcome has been applied on the model's thread.
    return m_services.review(UninstallPlan::make(*facts, m_services.quitting, m_pools.quits()))
        .then(this, [this, app = facts->app](const std::optional<RemovalOutcome>& outcome) {
            applyOutcome(app, outcome);
            setBusy(false);
        });
}

void UninstallerModel::applyOutcome(const AppInfo& app, const std::optional<RemovalOutcome>& outcome)
{
    // An empty outcome changes nothing.
    if (!outcome)
        return;
    // Success is judged by the bundle's own url being among the removed ones.
    if (outcome->removed.contains(QUrl::fromLocalFile(app.url))) {
        m_apps.removeIf([&](const AppInfo& listed) { return listed.url == app.url; });
        emit appsChanged();
        setSelectedApp({});
        setFootprint({});
        setProcesses({}, false);
        // The bundle is one of the removed urls, so 4 removed urls read as 3 related items.
        setLastResult(app.name + QStringLiteral(" was removed with ") + QString::number(outcome->removed.size() - 1)
                      + QStringLiteral(" related item(s). You can restore it from History & Undo."));
        if (!outcome->failed.isEmpty()) {
            QStringList failed;
            for (const QUrl& url : outcome->failed)
                failed.append(prettyPath(url.toLocalFile()));
            setAlert(app.name + QStringLiteral(" was removed, but ") + QString::number(outcome->failed.size())
                     + QStringLiteral(" related item(s) could not be: ") + failed.join(QStringLiteral(", ")));
        }
        return;
    }
    // The bundle was not removed, so the review's message, or else a generic one, becomes the
    // alert.
    setAlert(outcome->errorMessage.value_or(
        PlatformWords::couldNotRemoveApp(app.name)));
    QList<Footprint> kept = m_footprint;
    // Removed items leave the footprint while the rest keep their ticks; the processes are then
    // checked again.
    kept.removeIf([&](const Footprint& item) { return outcome->removed.contains(QUrl::fromLocalFile(item.url)); });
    setFootprint(std::move(kept));
    refreshProcesses();
}

void UninstallerModel::setScanning(bool scanning)
{
    if (m_scanning == scanning)
        return;
    m_scanning = scanning;
    emit scanningChanged();
}

void UninstallerModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void UninstallerModel::setAlert(const QString& alert)
{
    if (m_alert == alert)
        return;
    m_alert = alert;
    emit alertChanged();
}

void UninstallerModel::setLastResult(const QString& lastResult)
{
    if (m_lastResult == lastResult)
        return;
    m_lastResult = lastResult;
    emit lastResultChanged();
}

void UninstallerModel::setSelectedApp(const QString& url)
{
    if (m_selectedApp == url)
        return;
    m_selectedApp = url;
    emit selectedAppChanged();
}

void UninstallerModel::setFootprint(QList<Footprint> footprint)
{
    // Always emits, unlike the value setters above.
    m_footprint = std::move(footprint);
    emit footprintChanged();
}

void UninstallerModel::setProcesses(QList<RunningProcess> processes, bool workspaceRunning)
{
    m_processes = std::move(processes);
    // The processes and the workspace flag change together under one signal.
    m_workspaceRunning = workspaceRunning;
    emit processesChanged();
}

#include "moc_UninstallerModel.cpp"
