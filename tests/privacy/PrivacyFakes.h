/*
 * Supplies canned findings and fake services for PrivacyModel tests. The builders produce one
 * fixed PrivacyFindings: three browsers, three extensions, recent documents, Wi-Fi and shell
 * history. Review records each removal plan and answers it on a QtConcurrent thread. World backs
 * the PrivacyModel::Services callbacks with fields a test sets and reads. Its callbacks may run
 * off the test thread, so shared lists and sets are accessed under its mutex and the counters are
 * atomics.
 */
#pragma once

#include "privacy/PrivacyModel.h"
#include "support/Wait.h"

#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <mutex>

// Findings, a removal service and outside services the privacy model and screen
// are tested with.
namespace PrivacyFakes {

// Gives each browser one Default profile and three categories: a selected 1000-byte cache, an
// empty unselected history and unselected 500-byte cookies; the prefix keeps paths apart between
// browsers.
inline PrivBrowserReport report(PrivBrowser browser, const QString& prefix)
{
    PrivBrowserReport r{browser, std::nullopt, {QStringLiteral("Default")}, {}, false, true};
    r.categories = {{PrivDataKind::cache, {{prefix + QStringLiteral("/cache"), 1000}}, true},
                    {PrivDataKind::history, {}, false},
                    {PrivDataKind::cookies, {{prefix + QStringLiteral("/Cookies"), 500}}, false}};
    return r;
}

// The extID is the lower-cased name and the location is /ext/<name>, each with a fixed size of
// 2000.
inline PrivExtension extension(PrivBrowser browser, const QString& name)
{
    PrivExtension e;
    e.browser = browser;
    e.profile = QStringLiteral("Default");
    e.extID = name.toLower();
    e.name = name;
    e.version = QStringLiteral("1.0");
    e.location = QStringLiteral("/ext/") + name;
    e.size = 2000;
    return e;
}

inline PrivListFile listFile(const QString& path, const QString& label, bool selected)
{
    PrivListFile f;
    f.path = path;
    f.size = 100;
    f.label = label;
    f.selected = selected;
    return f;
}

inline PrivacyFindings findings()
{
    PrivacyFindings found;
    found.browsers = {report(PrivBrowser::chrome, QStringLiteral("/c")), report(PrivBrowser::brave, QStringLiteral("/b")),
                      report(PrivBrowser::firefox, QStringLiteral("/f"))};
    // Listed as Brave, Firefox, Chrome, so any ordering the model shows comes from the model
    // itself.
    found.extensions = {extension(PrivBrowser::brave, QStringLiteral("Shield")),
                        extension(PrivBrowser::firefox, QStringLiteral("Fox")),
                        extension(PrivBrowser::chrome, QStringLiteral("Chromey"))};
    found.recent = {listFile(QStringLiteral("/r/xbel"), QStringLiteral("Recent documents"), true)};
    found.wifi = {QStringLiteral("wlan0"), {QStringLiteral("Home"), QStringLiteral("Cafe")}, QStringLiteral("Home"), std::nullopt};
    found.shellHistory = {listFile(QStringLiteral("/h/.bash_history"), QStringLiteral("bash history"), false)};
    found.quickLookSize = 4096;
    return found;
}

// A removal service that answers each review as the test sets it, removing every
// item whose check passes.
struct Review
{
    // Every plan received, in call order.
    QList<RemovalPlan> plans;
    bool cancel = false;
    // Paths whose items are reported as failed.
    QSet<QString> failing;

    // The cancel and failing values are copied when a plan arrives, so changing them afterwards
    // does not affect a run already started.
    ReviewStep step()
    {
        return [this](const RemovalPlan& plan) {
            plans.append(plan);
            const bool cancelled = cancel;
            const QSet<QString> fail = failing;
            return QtConcurrent::run([plan, cancelled, fail]() -> std::optional<RemovalOutcome> {
                if (cancelled)
                    return std::nullopt;
                RemovalOutcome outcome;
                for (const PlanItem& item : plan.items) {
                    // An item fails if its path is listed in failing or its own check returns
                    // false; failed items go by url and add nothing to freed.
                    if (fail.contains(item.path()) || (item.check && !item.check())) {
                        outcome.failed.append(item.url);
                        continue;
                    }
                    outcome.removed.insert(item.url);
                    outcome.freed += item.size;
                }
                return outcome;
            });
        };
    }
};

// What the model finds and which browsers run, as a test sets them.
struct World
{
    // Guards open, quits, quitThread, windowless, ended and found, which the service callbacks
    // touch from other threads.
    std::mutex mutex;
    QSet<PrivBrowser> open;
    QList<PrivBrowser> quits;
    QThread* quitThread = nullptr; // where the last quit was asked
    // What a quit leaves unasked (no window to close, or no display that answers),
    // by browser.
    QHash<PrivBrowser, BrowserProcesses::Unasked> windowless;
    QList<QList<ProcessList::Process>> ended; // each end call's processes
    // Each quit passes this gate before taking the mutex.
    WorkerGate quitGate;
    PrivacyFindings found = findings();
    // Counts scan calls.
    std::atomic<int> scans = 0;
    std::atomic<bool> fda = true;

    void setOpen(QSet<PrivBrowser> browsers)
    {
        std::lock_guard lock(mutex);
        open = std::move(browsers);
    }

    QList<PrivBrowser> quitsSoFar()
    {
        std::lock_guard lock(mutex);
        return quits;
    }

    QList<QList<ProcessList::Process>> endedSoFar()
    {
        std::lock_guard lock(mutex);
        return ended;
    }

    PrivacyModel::Services services()
    {
        PrivacyModel::Services services;
        // Reports every step text, then returns a copy of found; when permissions are requested
        // and none are set, an empty list stands in. The stop token is ignored.
        services.scan = [this](bool withPermissions, const PrivacyScan::Step& step, std::stop_token) {
            ++scans;
            for (const QString& text : PrivacyScan::stepTexts())
                step(text);
            std::lock_guard lock(mutex);
            PrivacyFindings result = found;
            if (withPermissions && !result.permissions)
                result.permissions = QList<PrivTCCGroup>();
            return result;
        };
        services.running = [this] {
            std::lock_guard lock(mutex);
            return open;
        };
        services.quit = [this](PrivBrowser browser) {
            quitGate.pass();
            std::lock_guard lock(mutex);
            quits.append(browser);
            quitThread = QThread::currentThread();
            // A browser with no windowless entry gets a default-constructed Unasked.
            return windowless.value(browser);
        };
        services.end = [this](PrivBrowser, const QList<ProcessList::Process>& processes) {
            std::lock_guard lock(mutex);
            ended.append(processes);
        };
        // Removes each named network from a copy, e.g. names {Cafe} gives "Forgot 1 network(s):
        // Cafe." and leaves only Home.
        services.forget = [](const PrivWiFi& wifi, const QStringList& names) {
            PrivWiFi after = wifi;
            for (const QString& name : names)
                after.networks.removeAll(name);
            return WiFiForget::Result{QStringLiteral("Forgot %1 network(s): ").arg(names.size())
                                          + names.join(QStringLiteral(", ")) + u'.',
                                      after};
        };
        services.resetThumbnails = [] { return QStringLiteral("reset done"); };
        // Always reports zero, whatever thumbnails were reset.
        services.thumbnailSize = [] { return qint64(0); };
        services.hasFDA = [this] { return fda.load(); };
        return services;
    }
};

} // namespace PrivacyFakes
