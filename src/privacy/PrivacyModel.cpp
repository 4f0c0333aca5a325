/*
 * Holds the Privacy screen's state and runs its actions. A scan goes through m_scans on the scans
 * pool; its start and progress set the phase and step text, and its findings reach apply, which
 * replaces m_found, drops the extension and network ticks and announces every list. Each cleaning
 * action gathers the ticked items, builds a removal plan and passes it to the review step while
 * busy is set. Once the outcome is confirmed, the action drops the removed entries and sets one
 * result message. Browser quits run on the quits pool, keep the processes that could not be asked
 * per browser for endAnyway, then poll the running set on timers.
 */
#include "privacy/PrivacyModel.h"

#include "platform/desktop/FullDiskAccess.h"
#include "privacy/BrowserRunning.h"
#include "privacy/PrivacyPlans.h"
#include "privacy/ThumbnailCache.h"
#include "util/Pools.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// With 10 polls at 700 ms, the model looks for up to about 7 s after a quit before it stops
// refreshing the running set.
constexpr int kQuitPolls = 10;
constexpr int kQuitPollMs = 700;

// Flips selected on every item with the id, so each duplicate flips too; an unknown id changes
// nothing.
template<class List>
void toggleIn(List& list, const QUuid& id)
{
    for (auto& item : list) {
        if (item.id == id)
            item.selected = !item.selected;
    }
}

// A future that has already finished, for actions that did nothing, so every action returns the
// same kind of result for callers to chain on.
template<class T>
QFuture<void> done()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// With the prefix " Skipped (still open): " and names {A, B}, the result is " Skipped (still
// open): A, B."; with no names it is empty, so the message gets no note.
QString skippedText(const QString& prefix, const QStringList& names)
{
    return names.isEmpty() ? QString() : prefix + names.join(QStringLiteral(", ")) + u'.';
}

// The names of `first`, then those of `later` not already there.
QStringList merged(QStringList first, const QStringList& later)
{
    // The order of first is kept and new names are added in later's order: {A, B} merged with {B,
    // C} gives {A, B, C}.
    for (const QString& name : later) {
        if (!first.contains(name))
            first.append(name);
    }
    return first;
}

} // namespace

// Every lambda keeps references to exclusions or pools; helpers is bound to pools.walks() once,
// here, and reused by every scan.
PrivacyModel::Services PrivacyModel::Services::system(const Exclusions& exclusions, Pools& pools)
{
    return {
        .scan = [&exclusions, &helpers = pools.walks()](bool withPermissions, const PrivacyScan::Step& step,
                                                        std::stop_token stop) {
            return PrivacyScan::run(withPermissions, step, exclusions, std::move(stop), &helpers);
        },
        .running = [] { return BrowserRunning::running(); },
        .quit = [&pools](PrivBrowser browser) {
            // The browser's own processes are listed again on each quit call, not once when the
            // services are made.
            return BrowserRunning::quit(browser, BrowserProcesses::mine(), pools.displays(), pools.stopping());
        },
        .end = [&pools](PrivBrowser browser, const QList<ProcessList::Process>& processes) {
            BrowserRunning::end(browser, processes, pools.displays(), pools.stopping());
        },
        .forget = [](const PrivWiFi& wifi, const QStringList& names) { return WiFiForget::forget(wifi, names); },
        .resetThumbnails = [&exclusions] { return ThumbnailCache::reset(exclusions); },
        .thumbnailSize = [] { return ThumbnailCache::size(); },
        .hasFDA = [] { return FullDiskAccess::granted(); },
    };
}

// m_hasFDA is initialised by calling m_services. This works only because m_services is declared
// before it in the class. The scan callbacks set the phase to scanning with the first step's text,
// then with each progress step, and hand the findings to apply.
PrivacyModel::PrivacyModel(Pools& pools, Services services, ReviewStep review, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_services(std::move(services))
    , m_review(std::move(review))
    , m_hasFDA(m_services.hasFDA())
    , m_scans(this, pools.scans(), {.started = [this](const bool&) { setPhase(Phase::scanning, PrivacyScan::stepTexts().first()); },
                                    .progress = [this](const QString& step) { setPhase(Phase::scanning, step); },
                                    .apply = [this](PrivacyFindings found) { apply(std::move(found)); }})
{
}

PrivacyModel::~PrivacyModel() = default;

void PrivacyModel::setTab(PrivTab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void PrivacyModel::setPhase(Phase phase, const QString& step)
{
    // Repeated progress with the same step and phase emits nothing, so views are not redrawn for
    // no change.
    if (m_phase == phase && m_scanStep == step)
        return;
    m_phase = phase;
    m_scanStep = step;
    emit phaseChanged();
}

void PrivacyModel::setMessage(const QString& message)
{
    // This always emits, even for unchanged text, so repeating an action reports its result again.
    m_message = message;
    emit messageChanged();
}

void PrivacyModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

qint64 PrivacyModel::browserTotal() const
{
    qint64 sum = 0;
    // Each report's total is summed; with no findings the result is 0.
    for (const PrivBrowserReport& report : m_found.browsers)
        sum += report.total();
    return sum;
}

qint64 PrivacyModel::browserSelected() const
{
    qint64 sum = 0;
    for (const PrivBrowserReport& report : m_found.browsers)
        sum += report.selectedSize();
    return sum;
}

QList<PrivListFile> PrivacyModel::recentSelected() const
{
    QList<PrivListFile> chosen;
    for (const PrivListFile& file : m_found.recent) {
        if (file.selected)
            chosen.append(file);
    }
    return chosen;
}

void PrivacyModel::toggleCategory(PrivBrowser browser, PrivDataKind kind)
{
    for (PrivBrowserReport& report : m_found.browsers) {
        // Only reports of this browser that have the kind are flipped, and each one flipped emits
        // browsersChanged separately.
        if (PrivCategory* category = report.browser == browser ? report.category(kind) : nullptr) {
            category->selected = !category->selected;
            emit browsersChanged();
        }
    }
}

void PrivacyModel::toggleExpanded(PrivBrowser browser)
{
    for (PrivBrowserReport& report : m_found.browsers) {
        if (report.browser == browser) {
            report.expanded = !report.expanded;
            emit browsersChanged();
        }
    }
}

void PrivacyModel::toggleExtension(const QUuid& id)
{
    // remove returns false when the id was not ticked, so one lookup both clears a tick and
    // decides whether to add one.
    if (!m_selectedExtensions.remove(id))
        m_selectedExtensions.insert(id);
    emit extensionsChanged();
}

void PrivacyModel::toggleRecent(const QUuid& id)
{
    toggleIn(m_found.recent, id);
    emit recentChanged();
}

void PrivacyModel::toggleShellHistory(const QUuid& id)
{
    toggleIn(m_found.shellHistory, id);
    emit shellHistoryChanged();
}

void PrivacyModel::toggleNetwork(const QString& name)
{
    if (!m_selectedNetworks.remove(name))
        m_selectedNetworks.insert(name);
    emit wifiChanged();
}

QFuture<void> PrivacyModel::scan()
{
    // The message is cleared and full disk access checked again only when no scan is running, so a
    // second call leaves the running scan's state alone.
    if (!m_scans.isRunning()) {
        m_message.reset();
        emit messageChanged();
        m_hasFDA = m_services.hasFDA();
    }
    // The scan function is copied into the job, so the worker thread never reads m_services.
    auto work = m_services.scan;
    return m_scans.run(m_hasFDA, [work](const bool& withPermissions, auto& job) {
        // Each step text the scan reports goes to job.progress, and from there to the progress
        // callback, which updates the phase.
        return work(withPermissions, [&job](const QString& step) { job.progress(step); }, job.stopToken());
    });
}

void PrivacyModel::apply(PrivacyFindings found)
{
    // The ticks are cleared because they refer to the previous findings. The running set is
    // refreshed before the signals, so views see it up to date.
    m_found = std::move(found);
    m_selectedExtensions.clear();
    m_selectedNetworks.clear();
    refreshRunning();
    emit browsersChanged();
    emit extensionsChanged();
    emit recentChanged();
    emit wifiChanged();
    emit shellHistoryChanged();
    emit quickLookSizeChanged();
    setPhase(Phase::results);
}

void PrivacyModel::refreshRunning()
{
    const QSet<PrivBrowser> now = m_services.running();
    // runningChanged is emitted only when the set of running browsers differs from the one kept.
    if (now == m_running)
        return;
    m_running = now;
    emit runningChanged();
}

// The request reads the process table and talks to the X server, which may be
// slow or grabbed, and waits a while for the browser to end: on the pool of such
// waits, so that it never queues behind a scan and no preview or removal queues
// behind it.
QFuture<void> PrivacyModel::quit(PrivBrowser browser)
{
    // The quit function is copied into the task. The continuation runs with this as its context,
    // so the unasked list and the polling are handled on the model's thread.
    return QtConcurrent::run(&m_pools.quits(), [ask = m_services.quit, browser] { return ask(browser); })
        .then(this, [this, browser](const BrowserProcesses::Unasked& unasked) {
            // An empty result forgets any earlier list for the browser, so endAnyway then does
            // nothing; a non-empty one is kept and announced once. Polling starts in both cases.
            if (unasked.processes.isEmpty()) {
                m_unasked.remove(browser);
            } else {
                m_unasked.insert(browser, unasked.processes);
                emit endConfirmationNeeded(browser, unasked.why);
            }
            pollQuit(browser, kQuitPolls);
        });
}

QFuture<void> PrivacyModel::endAnyway(PrivBrowser browser)
{
    // take removes the entry, so a second endAnyway for the same browser returns a ready future
    // until quit fills the entry again.
    const QList<ProcessList::Process> unasked = m_unasked.take(browser);
    if (unasked.isEmpty())
        return QtFuture::makeReadyFuture();
    return QtConcurrent::run(&m_pools.quits(), [end = m_services.end, browser, unasked] { end(browser, unasked); })
        .then(this, [this, browser] { pollQuit(browser, kQuitPolls); });
}

void PrivacyModel::pollQuit(PrivBrowser browser, int polls)
{
    // Each timer refreshes the running set and schedules the next one only while the browser still
    // runs and polls remain; starting at 10 gives at most 10 refreshes. With this as the timer's
    // context, no timer fires after the model is destroyed.
    QTimer::singleShot(kQuitPollMs, this, [this, browser, polls] {
        refreshRunning();
        if (m_running.contains(browser) && polls > 1)
            pollQuit(browser, polls - 1);
    });
}

// Entries are matched by the file URL of their local path, the form the outcome's removed set
// holds, across every category of every browser.
void PrivacyModel::dropRemovedFiles(const QSet<QUrl>& removed)
{
    for (PrivBrowserReport& report : m_found.browsers) {
        for (PrivCategory& category : report.categories)
            category.files.removeIf([&](const PrivFile& file) { return removed.contains(QUrl::fromLocalFile(file.path)); });
    }
    emit browsersChanged();
}

QFuture<void> PrivacyModel::cleanBrowsers()
{
    // Browsers found running now are skipped in the plan; isRunning asks the running service
    // afresh on each call, unlike m_running, so the plan can check again later.
    refreshRunning();
    auto isRunning = [probe = m_services.running](PrivBrowser browser) { return probe().contains(browser); };
    PrivacyPlans::Built built = PrivacyPlans::browserData(m_found.browsers, m_running, isRunning);
    if (built.plan.items.isEmpty()) {
        // When skipped holds A and B, the message reads "Quit A, B first. Data of an open browser
        // is not cleared."; when it is empty, nothing was ticked.
        setMessage(built.skipped.isEmpty() ? QStringLiteral("Nothing selected.")
                                           : QStringLiteral("Quit ") + built.skipped.join(QStringLiteral(", "))
                                                 + QStringLiteral(" first. Data of an open browser is not cleared."));
        return done<void>();
    }
    return reviewBrowserPlan(built, QStringLiteral(" Skipped (still open): "), false,
                             [this](const RemovalOutcome& outcome) { dropRemovedFiles(outcome.removed); });
}

QFuture<void> PrivacyModel::removeExtensions()
{
    refreshRunning();
    QList<PrivExtension> chosen;
    // Chosen extensions follow the findings' order, not the order they were ticked in.
    for (const PrivExtension& extension : m_found.extensions) {
        if (m_selectedExtensions.contains(extension.id))
            chosen.append(extension);
    }
    auto isRunning = [probe = m_services.running](PrivBrowser browser) { return probe().contains(browser); };
    PrivacyPlans::Built built = PrivacyPlans::extensions(chosen, m_running, isRunning);
    if (built.plan.items.isEmpty()) {
        setMessage(built.skipped.isEmpty() ? QStringLiteral("No extensions selected.")
                                           : QStringLiteral("Quit ") + built.skipped.join(QStringLiteral(", "))
                                                 + QStringLiteral(" before removing its extensions."));
        return done<void>();
    }
    return reviewBrowserPlan(built, QStringLiteral(" Skipped (browser open): "), true,
                             [this](const RemovalOutcome& outcome) { dropRemovedExtensions(outcome.removed); });
}

void PrivacyModel::dropRemovedExtensions(const QSet<QUrl>& removed)
{
    // Removed extensions are matched by the file URL of their location. The ticks are then cut
    // down to ids still listed, so nothing removed stays ticked.
    m_found.extensions.removeIf([&](const PrivExtension& e) { return removed.contains(QUrl::fromLocalFile(e.location)); });
    QSet<QUuid> still;
    for (const PrivExtension& extension : m_found.extensions) {
        if (m_selectedExtensions.contains(extension.id))
            still.insert(extension.id);
    }
    m_selectedExtensions = still;
    emit extensionsChanged();
}

// The review of a plan of browser files; the message names every browser whose
// files stayed because it was open, before the review or at removal time.
QFuture<void> PrivacyModel::reviewBrowserPlan(const PrivacyPlans::Built& built, const QString& skippedPrefix,
                                              bool sortNames, std::function<void(const RemovalOutcome&)> drop)
{
    // Busy stays set until the review resolves; a cancelled review (no outcome) only clears busy
    // and leaves the message alone.
    setBusy(true);
    return m_review(built.plan).then(this, [this, built, skippedPrefix, sortNames, drop](const std::optional<RemovalOutcome>& outcome) {
        setBusy(false);
        if (!outcome)
            return;
        drop(*outcome);
        // Skipped names are those left out when the plan was built, then those found open late.
        // Only with sortNames (extensions) are they sorted, and the late ones are taken out of the
        // outcome before it is described.
        QStringList skipped = merged(built.skipped, PrivacyPlans::titles(built.late->browsers(), sortNames));
        if (sortNames)
            skipped.sort();
        setMessage(describe(PrivacyPlans::withoutLate(*outcome, *built.late)) + skippedText(skippedPrefix, skipped));
    });
}

// list points to a member of PrivacyFindings and changed to a signal, so one path serves both the
// recent items and the shell history.
QFuture<void> PrivacyModel::reviewLists(RemovalPlan plan, QList<PrivListFile> PrivacyFindings::*list,
                                        void (PrivacyModel::*changed)(), const QString& suffix)
{
    setBusy(true);
    return m_review(plan).then(this, [this, list, changed, suffix](const std::optional<RemovalOutcome>& outcome) {
        setBusy(false);
        if (!outcome)
            return;
        (m_found.*list).removeIf(
            [&](const PrivListFile& file) { return outcome->removed.contains(QUrl::fromLocalFile(file.path)); });
        emit(this->*changed)();
        setMessage(describe(*outcome) + suffix);
    });
}

QFuture<void> PrivacyModel::clearRecent()
{
    const QList<PrivListFile> chosen = recentSelected();
    if (chosen.isEmpty()) {
        setMessage(QStringLiteral("Nothing selected."));
        return done<void>();
    }
    // The suffix follows the outcome's description in the result message.
    return reviewLists(PrivacyPlans::recentItems(chosen), &PrivacyFindings::recent, &PrivacyModel::recentChanged,
                       QStringLiteral(" Menus may show old entries until the app is reopened or you log out."));
}

QFuture<void> PrivacyModel::clearShellHistory()
{
    QList<PrivListFile> chosen;
    for (const PrivListFile& file : m_found.shellHistory) {
        if (file.selected)
            chosen.append(file);
    }
    if (chosen.isEmpty()) {
        // Unlike clearRecent, this prompt tells the user to tick files.
        setMessage(QStringLiteral("Tick the shell history files you want to remove."));
        return done<void>();
    }
    return reviewLists(PrivacyPlans::shellHistory(chosen), &PrivacyFindings::shellHistory,
                       &PrivacyModel::shellHistoryChanged, QString());
}

QFuture<void> PrivacyModel::forgetNetworks()
{
    QStringList names;
    for (const QString& name : m_found.wifi.networks) {
        if (m_selectedNetworks.contains(name))
            names.append(name);
    }
    // Nothing runs and no message is set without a Wi-Fi interface or at least one ticked network
    // that is still listed.
    if (!m_found.wifi.interface || names.isEmpty())
        return done<void>();
    auto forget = m_services.forget;
    // The Wi-Fi state is copied so the worker uses a snapshot while m_found may change on the main
    // thread.
    const PrivWiFi wifi = m_found.wifi;
    return QtConcurrent::run(&m_pools.scans(), [forget, wifi, names] { return forget(wifi, names); })
        .then(this, [this](const WiFiForget::Result& result) {
            setMessage(result.message);
            // The returned Wi-Fi state replaces the old one, and the ticks are cut down to
            // networks still listed.
            m_found.wifi = result.wifi;
            QSet<QString> still;
            for (const QString& name : m_found.wifi.networks) {
                if (m_selectedNetworks.contains(name))
                    still.insert(name);
            }
            m_selectedNetworks = still;
            emit wifiChanged();
        });
}

QFuture<void> PrivacyModel::resetQuickLook()
{
    setBusy(true);
    auto reset = m_services.resetThumbnails;
    auto measure = m_services.thumbnailSize;
    // The reset runs on the scans pool; then, on the model's thread, busy is cleared and its
    // message shown, and the cache is measured on the pool again. unwrap flattens the nested
    // future so the last step gets the size.
    return QtConcurrent::run(&m_pools.scans(), [reset] { return reset(); })
        .then(this,
              [this, measure](const QString& message) {
                  setBusy(false);
                  setMessage(message);
                  return QtConcurrent::run(&m_pools.scans(), [measure] { return measure(); });
              })
        .unwrap()
        .then(this, [this](qint64 size) {
            m_found.quickLookSize = size;
            emit quickLookSizeChanged();
        });
}

QString PrivacyModel::describe(const RemovalOutcome& outcome)
{
    return PrivacyPlans::describe(outcome);
}

bool PrivacyModel::isStale(const PrivExtension& extension, const QDateTime& now)
{
    // 31,536,000 s is 365 × 86,400. An extension with no update date is never stale, and one
    // updated exactly 365 days ago is not stale, because the test is strictly greater.
    return extension.updated && extension.updated->secsTo(now) > 31'536'000;
}

#include "moc_PrivacyModel.cpp"
