/*
 * Runs the updater's check and Homebrew work off the main thread and folds the results back into
 * the model's lists. check() starts a job that lists the apps and then reads the Sparkle feeds,
 * sending each result as a CheckNews variant that applyNews() routes. The app list in turn starts
 * a Homebrew refresh. A check ends once two steps have finished, the feed job and that refresh,
 * and each step is matched to its check by m_checkNumber. Homebrew results come back through a
 * JobLink, so work that outlives the model posts nowhere.
 */
#include "updater/UpdaterModel.h"

#include "platform/machine/NetworkReach.h"
#include "platform/machine/SystemVersion.h"
#include "platform/processes/Homebrew.h"
#include "updater/UpdaterInventory.h"
#include "util/Pools.h"

#include <QFileInfo>

#include <thread>

// Wires each service to its platform call; outdated captures `helpers` for its queries, and
// feedLimits keeps its default value.
UpdaterModel::Services UpdaterModel::Services::real(QThreadPool* helpers)
{
    Services services;
    services.enumerateApps = UpdaterInventory::enumerateApps;
    services.checkFeeds = FeedCheck::checkAll;
    services.osVersion = SystemVersion::osVersion;
    services.isOffline = [] { return NetworkReach::isOffline(); };
    services.brewPath = Homebrew::path;
    services.outdated = [helpers] { return Brew::outdated(Brew::kQueryTimeout, helpers); };
    services.caskApps = [](const QStringList& tokens) { return Brew::caskApps(tokens); };
    services.stream = Brew::stream;
    return services;
}

// The links are declared before their generations, so each one exists before advance() is called
// on it; the generation goes with every result posted through it.
UpdaterModel::UpdaterModel(Pools& pools, Services services, Clock clock, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_services(std::move(services))
    , m_clock(std::move(clock))
    , m_brewAvailable(m_services.brewPath().has_value())
    , m_checks(this, pools.scans(), {.progress = [this](const CheckNews& news) { applyNews(news); },
                                     .apply = [this](bool) { feedsRead(); }})
    , m_refreshLink(std::make_shared<JobLink>(this))
    , m_refreshGeneration(m_refreshLink->advance())
    , m_upgradeLink(std::make_shared<JobLink>(this))
    , m_upgradeGeneration(m_upgradeLink->advance())
{
}

UpdaterModel::~UpdaterModel()
{
    // A running upgrade or refresh goes on; what it reports goes nowhere.
    m_upgradeLink->detach();
    m_refreshLink->detach();
}

void UpdaterModel::setSearch(const QString& search)
{
    // The same text emits nothing, so an echo from the search field does not cause another
    // rebuild.
    if (m_search == search)
        return;
    m_search = search;
    emit searchChanged();
}

QFuture<void> UpdaterModel::check()
{
    // A second call during a scan returns the running check's future instead of starting another.
    if (m_phase == Phase::scanning)
        return m_checkDone->future();
    m_checked = 0;
    m_total = 0;
    m_currentName = QStringLiteral("Looking for apps…");
    emit progressChanged();
    // Homebrew may have been installed or removed since the last check; availability is read again
    // before appsListed() counts it into m_total.
    setBrewAvailable(m_services.brewPath().has_value());
    setPhase(Phase::scanning);
    // The session starts out online; the job sets the offline flag on the worker, where the
    // system-bus query may wait.
    m_session = {m_services.osVersion(), false, m_services.feedLimits, 8};
    m_checkDone = std::make_shared<QPromise<void>>();
    m_checkDone->start();
    m_checkStepsLeft = 2; // the feeds, and Homebrew once the apps are known
    m_feedsRead = false;
    // A new number per check makes steps and refreshes from an older check fail the test in
    // finishCheckStep().
    ++m_checkNumber;
    // The job works on copies of the services and the session, and reaches the model only through
    // job.progress(), which the runner hands to applyNews().
    m_checks.run(m_checkNumber, [services = m_services, session = m_session](const quint64&, auto& job) mutable {
        session.offline = services.isOffline();
        const QList<UpdaterApp> apps = services.enumerateApps();
        // The app list goes out before any feed is read, so the rows exist before the first answer
        // arrives.
        job.progress(apps);
        QList<UpdaterApp> feeds;
        for (const UpdaterApp& app : apps) {
            if (app.source.kind == UpdaterApp::Source::Kind::sparkle)
                feeds << app;
        }
        // Only Sparkle apps have feeds to read, and the stop test lets the runner cut those reads
        // short.
        services.checkFeeds(
            feeds, session,
            [&job](const QString& url, const UpdaterApp::Status& status) { job.progress(FeedAnswer{url, status}); },
            [&job] { return job.stopRequested(); });
        return true;
    });
    return m_checkDone->future();
}

void UpdaterModel::applyNews(const CheckNews& news)
{
    if (const auto* apps = std::get_if<QList<UpdaterApp>>(&news))
        appsListed(*apps);
    else
        feedAnswered(std::get<FeedAnswer>(news));
}

void UpdaterModel::appsListed(QList<UpdaterApp> apps)
{
    // App Store apps and apps with no source get their final status here; every other app counts
    // as one feed. For example, 10 feed apps with Homebrew present give a total of 11.
    int feeds = 0;
    for (UpdaterApp& app : apps) {
        if (app.source.kind == UpdaterApp::Source::Kind::appStore)
            app.status = UpdaterApp::Status::upToDate();
        else if (app.source.kind == UpdaterApp::Source::Kind::none)
            app.status = UpdaterApp::Status::noFeed();
        else
            ++feeds;
    }
    m_apps = std::move(apps);
    emit appsChanged();
    m_total = feeds + (m_brewAvailable ? 1 : 0);
    emit progressChanged();
    // The Homebrew refresh is the check's second step; the check number is captured now, so a late
    // refresh cannot close a newer check.
    refreshBrew(true).then(this, [this, check = m_checkNumber] { finishCheckStep(check); });
}

void UpdaterModel::feedAnswered(const FeedAnswer& answer)
{
    // Answers are matched by URL; if two apps share a URL, only the first one gets the status.
    const auto found = std::find_if(m_apps.begin(), m_apps.end(),
                                    [&](const UpdaterApp& app) { return app.url == answer.url; });
    if (found != m_apps.end()) {
        found->status = answer.status;
        m_currentName = found->name;
        emit appsChanged();
    }
    ++m_checked; // also for an app no longer listed
    emit progressChanged();
}

void UpdaterModel::feedsRead()
{
    m_feedsRead = true;
    if (m_brewLoading)
        emit progressChanged(); // what is left to wait for is Homebrew
    finishCheckStep(m_checkNumber);
}

QString UpdaterModel::progressName() const
{
    const bool awaitingHomebrew = m_phase == Phase::scanning && m_feedsRead && m_brewLoading;
    return awaitingHomebrew ? QStringLiteral("Asking Homebrew…") : m_currentName;
}

void UpdaterModel::finishCheckStep(quint64 check)
{
    // Because of short-circuiting, the count is decremented only for the current check during a
    // scan. The step that brings it to zero sets the time and resolves the future.
    if (check != m_checkNumber || m_phase != Phase::scanning || --m_checkStepsLeft > 0)
        return;
    m_lastChecked = m_clock();
    emit lastCheckedChanged();
    setPhase(Phase::results);
    m_checkDone->finish();
}

QFuture<void> UpdaterModel::refreshBrew(bool countProgress)
{
    // Without Homebrew, the future is ready at once and nothing is counted, matching an m_total
    // that left Homebrew out.
    if (!m_brewAvailable)
        return QtFuture::makeReadyFuture();
    // Counting running refreshes keeps the loading state on while they overlap, until the last one
    // has applied.
    ++m_refreshesRunning;
    setBrewLoading(true);
    // Dropped unresolved (so cancelled) when the model goes first.
    auto applied = std::make_shared<QPromise<void>>();
    applied->start();
    m_pools.scans().start([this, link = m_refreshLink, generation = m_refreshGeneration,
                           services = m_services, countProgress, applied] {
        // `this` is touched only on the main thread, through the link, while it lives.
        auto refresh = std::make_shared<BrewRefresh>(readBrew(services));
        link->post(generation, [this, refresh, countProgress, applied] {
            applyBrew(std::move(*refresh), countProgress);
            applied->finish();
        });
    });
    return applied->future();
}

// The cask-to-app query runs only when at least one outdated item is a cask.
UpdaterModel::BrewRefresh UpdaterModel::readBrew(const Services& services)
{
    BrewRefresh refresh;
    refresh.outdated = services.outdated();
    QStringList casks;
    for (const BrewItem& item : refresh.outdated.items) {
        if (item.kind == BrewItem::Kind::cask)
            casks << item.name;
    }
    if (!casks.isEmpty())
        refresh.caskApps = services.caskApps(casks);
    return refresh;
}

void UpdaterModel::applyBrew(BrewRefresh refresh, bool countProgress)
{
    // Linking runs before the items are moved in, because it writes each matched item's appURL.
    linkCasks(refresh.outdated.items, refresh.caskApps);
    m_brewItems = std::move(refresh.outdated.items);
    m_brewError = std::move(refresh.outdated.error);
    emit appsChanged();
    emit brewItemsChanged();
    // For example, with two refreshes running, the first to apply leaves the count at 1 and
    // loading stays on; the second brings it to 0.
    setBrewLoading(--m_refreshesRunning > 0);
    if (countProgress) {
        ++m_checked;
        emit progressChanged();
    }
}

// Each outdated cask takes the first app installed under one of its bundle names
// or with one of the identifiers it quits; the app keeps the last cask's token.
void UpdaterModel::linkCasks(QList<BrewItem>& items, const Brew::CaskAppMap& caskApps)
{
    // Every token is cleared first, so an app whose cask is no longer outdated loses its Homebrew
    // link.
    for (UpdaterApp& app : m_apps)
        app.caskToken.reset();
    for (BrewItem& item : items) {
        if (item.kind != BrewItem::Kind::cask || !caskApps.contains(item.name))
            continue;
        const Brew::CaskApps& installs = caskApps[item.name];
        for (UpdaterApp& app : m_apps) {
            // An app matches on its bundle's file name or its bundle identifier; the break gives
            // each cask at most one app.
            if (installs.apps.contains(QFileInfo(app.url).fileName()) || installs.bundleIDs.contains(app.bundleID)) {
                item.appURL = app.url;
                app.caskToken = item.name;
                break;
            }
        }
    }
}

void UpdaterModel::setPhase(Phase phase)
{
    // The setters emit only on a real change, so repeated calls cause no extra rebuilds.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void UpdaterModel::setBrewAvailable(bool available)
{
    if (m_brewAvailable == available)
        return;
    m_brewAvailable = available;
    emit brewAvailableChanged();
}

void UpdaterModel::setBrewLoading(bool loading)
{
    if (m_brewLoading == loading)
        return;
    m_brewLoading = loading;
    emit brewLoadingChanged();
}

#include "moc_UpdaterModel.cpp"
