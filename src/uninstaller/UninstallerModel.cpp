#include "uninstaller/UninstallerModel.h"

#include "platform/AppImageFile.h"
#include "platform/DirWalk.h"
#include "platform/Paths.h"
#include "platform/ProcessList.h"
#include "platform/ProcessSignal.h"
#include "platform/PropertyList.h"
#include "platform/StandardPath.h"
#include "platform/ToolRunner.h"
#include "platform/UninstallerPlaces.h"
#include "removal/Exclusions.h"
#include "uninstaller/AppImageProcesses.h"
#include "uninstaller/FootprintSearch.h"
#include "uninstaller/Workspace.h"
#include "util/FS.h"
#include "util/Pools.h"
#include "util/Text.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <thread>
#include <unistd.h>

namespace {

// The value for `key` when it is text; a value of any other type counts as missing.
std::optional<QString> textValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool isBundle(const QFileInfo& candidate)
{
    return candidate.isDir() && candidate.suffix().compare(u"app", Qt::CaseInsensitive) == 0;
}

bool isAppImage(const QString& path)
{
    return AppImageFile::typeOf(path) > 0;
}

// An AppImage, read from the desktop entry inside it; never Brimstack's own.
std::optional<AppInfo> appImageInfo(const QString& url, const QString& path)
{
    const std::optional<AppImageFile::Facts> facts = AppImageFile::readOther(path);
    if (!facts)
        return std::nullopt;
    AppInfo app;
    app.url = url;
    app.name = facts->name;
    app.bundleID = facts->identifier;
    app.version = facts->version;
    app.icon = facts->icon;
    return app;
}

// A signed 32-bit decimal: an optional sign, then digits only, no overflow.
std::optional<qint32> parsePid(const QString& text)
{
    qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

std::optional<AppInfo> UninstallerModel::info(const QString& url)
{
    const QString path = standardizedPath(url);
    const QFileInfo bundle(path);
    if (path.isEmpty())
        return std::nullopt;
    if (!isBundle(bundle))
        return appImageInfo(url, path);
    const QVariantMap plist =
        PropertyList::readDictionary(bundle.filePath() + QStringLiteral("/Contents/Info.plist"));

    // An empty identifier would make every dot-file of the user's Library match it.
    const QString bundleID = textValue(plist, QStringLiteral("CFBundleIdentifier")).value_or(QString());
    if (bundleID.isEmpty() || bundleID.startsWith(QLatin1String("com.apple."))
        || bundleID == Paths::ownBundleID())
        return std::nullopt;

    AppInfo app;
    app.url = url;
    app.name = textValue(plist, QStringLiteral("CFBundleDisplayName"))
                   .value_or(textValue(plist, QStringLiteral("CFBundleName"))
                                 .value_or(bundle.completeBaseName()));
    app.bundleID = bundleID;
    app.version = textValue(plist, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    return app;
}

QList<Footprint> UninstallerModel::findFootprint(const AppInfo& app)
{
    return FootprintSearch::find(app);
}

QList<RunningProcess> UninstallerModel::findProcesses(const QString& bundlePath)
{
    return findProcesses(bundlePath, ProcessList::list());
}

QList<RunningProcess> UninstallerModel::findProcesses(const QString& bundlePath,
                                                       const QList<ProcessList::Process>& table)
{
    if (!isAppImage(bundlePath))
        return processesInside(ProcessList::asPsText(table), bundlePath);
    QList<RunningProcess> found;
    for (const ProcessList::Process& process : AppImageProcesses::of(bundlePath, table, AppImageProcesses::fromProc()))
        found.append({process.pid, process.user, process.path});
    return found;
}

QList<RunningProcess> UninstallerModel::processesInside(const QString& psText,
                                                         const QString& bundlePath)
{
    const QString prefix = standardizedPath(bundlePath) + u'/';
    QList<RunningProcess> processes;
    for (const QString& line : psText.split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<QStringList> fields = splitFields(line, 3);
        if (!fields)
            continue;
        const std::optional<qint32> pid = parsePid(fields->at(0));
        if (!pid || !fields->at(2).startsWith(prefix))
            continue;
        processes.append({*pid, fields->at(1), fields->at(2)});
    }
    return processes;
}

// What a footprint search found for one application.
struct UninstallerModel::Search
{
    QString url;
    QList<Footprint> footprint;
    QList<RunningProcess> processes;
    bool workspaceRunning = false;
};

struct UninstallerModel::Processes
{
    QString url;
    QList<RunningProcess> processes;
    bool workspaceRunning = false;
};

namespace {

using namespace std::chrono_literals;

constexpr int unusedDays = 90;

QString ownUser()
{
    return ProcessList::userName(::geteuid());
}

bool workspaceRuns(const QList<ProcessList::Process>& table, const AppInfo& app)
{
    return !Workspace::of(Workspace::runningApps(table, ownUser()), app.url, app.bundleID).isEmpty();
}

// The folder holding the bundle and the bundle itself may both be changed by the user.
bool userMayRemove(const QString& bundle)
{
    const auto writable = [](const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; };
    return writable(bundle) && writable(QFileInfo(bundle).path());
}

QList<RecordedProcess> recorded(const QList<RunningProcess>& processes, const QList<ProcessList::Process>& table)
{
    QList<RecordedProcess> found;
    for (const RunningProcess& process : processes) {
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const ProcessList::Process& p) { return p.pid == process.pid; });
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
    return app.lastUsed.value_or(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2));
}

} // namespace

UninstallerModel::Services UninstallerModel::Services::system(ReviewStep review)
{
    return {std::move(review),
            [] { return ProcessList::list(); },
            {[](const RecordedProcess& process, int signal) {
                 return ProcessSignal::sendIfSame(process.pid, process.executable, process.startTicks, signal);
             },
             ToolRunner::runPlain, [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }},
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
    for (const Sort sort : {Sort::size, Sort::name, Sort::lastUsed}) {
        if (label(sort) == text)
            return sort;
    }
    return std::nullopt;
}

UninstallerModel::UninstallerModel(Pools& pools, Services services, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_services(std::move(services))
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
    const QDateTime cutoff = m_services.now().addDays(-unusedDays);
    const QLocale locale;
    const QString search = locale.toLower(m_search);
    QList<AppInfo> shown;
    for (const AppInfo& app : m_apps) {
        if (!search.isEmpty() && !locale.toLower(app.name).contains(search))
            continue;
        if (m_unusedOnly && !(lastUsedOrPast(app) < cutoff))
            continue;
        shown.append(app);
    }
    switch (m_sort) {
    case Sort::size:
        std::stable_sort(shown.begin(), shown.end(), [](const AppInfo& a, const AppInfo& b) {
            return a.size.value_or(0) > b.size.value_or(0);
        });
        break;
    case Sort::name: {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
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
    if (m_selectedApp.isEmpty())
        return std::nullopt;
    const auto found = std::find_if(m_apps.begin(), m_apps.end(),
                                    [this](const AppInfo& app) { return app.url == m_selectedApp; });
    return found == m_apps.end() ? std::nullopt : std::optional<AppInfo>(*found);
}

bool UninstallerModel::isRunning() const
{
    return current() && (!m_processes.isEmpty() || m_workspaceRunning);
}

void UninstallerModel::load()
{
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    QList<AppInfo> apps = listApps(UninstallerPlaces::applicationFolders());
    apps.removeIf([](const AppInfo& app) { return Exclusions::isExcluded(app.url); });
    setApps(std::move(apps));
    measure();
}

// Measures every application still without a size, one after another on the
// walker's pool; each size is applied as it comes.
void UninstallerModel::measure()
{
    QStringList unmeasured;
    for (const AppInfo& app : std::as_const(m_apps)) {
        if (!app.size)
            unmeasured.append(app.url);
    }
    if (unmeasured.isEmpty())
        return;
    m_sizes.run(unmeasured, [](const QStringList& paths, auto& job) {
        for (const QString& path : paths) {
            const qint64 size = DirWalk::allocatedSize(path, job.stopToken());
            if (job.stopRequested())
                break;
            job.progress({path, size});
        }
        return NoResult{};
    });
}

void UninstallerModel::applySize(const std::pair<QString, qint64>& size)
{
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
    const QString path = droppedURL.isLocalFile() ? standardizedPath(droppedURL.toLocalFile()) : QString();
    if (QFileInfo(path).suffix() != u"app" && !isAppImage(path))
        return;
    const bool listed = std::any_of(m_apps.begin(), m_apps.end(), [&](const AppInfo& app) { return app.url == path; });
    if (!listed) {
        if (std::optional<AppInfo> app = info(path)) {
            m_apps.append(*app);
            emit appsChanged();
            measure();
        }
    }
    select(path);
}

void UninstallerModel::select(const QString& url)
{
    setSelectedApp(standardizedPath(url));
    setLastResult({});
    const std::optional<AppInfo> app = current();
    if (!app)
        return;
    setFootprint({});
    setProcesses({}, false);
    setScanning(true);
    m_searches->run(app->url, [app = *app, table = m_services.processes](const QString&, auto&) {
        QList<Footprint> footprint = findFootprint(app);
        footprint.removeIf([](const Footprint& item) { return Exclusions::isExcluded(item.url); });
        const QList<ProcessList::Process> processes = table();
        return Search{app.url, std::move(footprint), findProcesses(app.url, processes), workspaceRuns(processes, app)};
    });
}

void UninstallerModel::applySearch(const Search& found)
{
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
        return Processes{app.url, findProcesses(app.url, processes), workspaceRuns(processes, app)};
    });
}

void UninstallerModel::applyProcesses(const Processes& found)
{
    if (found.url == m_selectedApp)
        setProcesses(found.processes, found.workspaceRunning);
}

void UninstallerModel::toggle(const QUuid& id)
{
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
    facts.app = *app;
    facts.appNeedsAdmin = !userMayRemove(app->url);
    std::copy_if(m_footprint.begin(), m_footprint.end(), std::back_inserter(facts.chosen),
                 [](const Footprint& item) { return item.selected; });
    const QList<ProcessList::Process> table = m_services.processes();
    facts.processes = recorded(findProcesses(app->url, table), table);
    facts.applications = processesOf(Workspace::of(Workspace::runningApps(table, ownUser()), app->url, app->bundleID));
    // A running AppImage is the application itself: asked to quit, waited for, forced.
    if (isAppImage(app->url))
        std::copy_if(facts.processes.begin(), facts.processes.end(), std::back_inserter(facts.applications),
                     [](const RecordedProcess& process) { return process.user != u"root"; });
    facts.uid = uint(::getuid());
    return facts;
}

QFuture<void> UninstallerModel::uninstall()
{
    const std::optional<UninstallPlan::Facts> facts = planFacts();
    if (!facts)
        return QtFuture::makeReadyFuture();
    setBusy(true);
    return m_services.review(UninstallPlan::make(*facts, m_services.quitting, m_pools.scans()))
        .then(this, [this, app = facts->app](const std::optional<RemovalOutcome>& outcome) {
            applyOutcome(app, outcome);
            setBusy(false);
        });
}

void UninstallerModel::applyOutcome(const AppInfo& app, const std::optional<RemovalOutcome>& outcome)
{
    if (!outcome)
        return;
    if (outcome->removed.contains(QUrl::fromLocalFile(app.url))) {
        m_apps.removeIf([&](const AppInfo& listed) { return listed.url == app.url; });
        emit appsChanged();
        setSelectedApp({});
        setFootprint({});
        setProcesses({}, false);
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
    setAlert(outcome->errorMessage.value_or(
        app.name + QStringLiteral(" could not be removed. Try quitting it first, or give Brimstack Full Disk Access "
                                  "in System Settings.")));
    QList<Footprint> kept = m_footprint;
    kept.removeIf([&](const Footprint& item) { return outcome->removed.contains(QUrl::fromLocalFile(item.url)); });
    setFootprint(std::move(kept));
    refreshProcesses();
}

QList<AppInfo> UninstallerModel::listApps(const QStringList& folders)
{
    QList<AppInfo> apps;
    const auto addApp = [&apps](const QString& path) {
        if (QFileInfo(path).suffix() != u"app" && !isAppImage(path))
            return false;
        if (std::optional<AppInfo> app = info(path))
            apps.append(*app);
        return true;
    };
    for (const QString& folder : folders) {
        for (const QString& name : FS::childNames(folder)) {
            const QString child = standardizedPath(folder + u'/' + name);
            if (addApp(child) || !QFileInfo(child).isDir())
                continue;
            for (const QString& inner : FS::childNames(child))
                addApp(standardizedPath(child + u'/' + inner));
        }
    }
    return apps;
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
    m_footprint = std::move(footprint);
    emit footprintChanged();
}

void UninstallerModel::setProcesses(QList<RunningProcess> processes, bool workspaceRunning)
{
    m_processes = std::move(processes);
    m_workspaceRunning = workspaceRunning;
    emit processesChanged();
}

#include "moc_UninstallerModel.cpp"
