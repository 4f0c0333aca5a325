#pragma once

#include "platform/processes/ToolStop.h"
#include "updater/Brew.h"
#include "updater/BrewItem.h"
#include "updater/FeedCheck.h"
#include "updater/UpdaterApp.h"
#include "updater/UpgradeLog.h"
#include "util/JobRunner.h"
#include "util/ScanPhase.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class Pools;
class QThreadPool;

// The App Updater's model, one per visit of the screen: the installed apps with
// what their update feeds say, the outdated Homebrew packages, and the upgrades
// with their log. The check runs off the main thread through a job runner; the
// screen reads the lists and calls check(), upgrade() and stopUpgrade().
// Main thread only.
class UpdaterModel : public QObject
{
    Q_OBJECT

public:
    // A later scan shows its progress again: these never publish `rescanning`.
    using Phase = ScanPhase;

    // What the model asks of the system; each runs on a worker thread unless said.
    struct Services
    {
        std::function<QList<UpdaterApp>()> enumerateApps;
        std::function<void(const QList<UpdaterApp>&, const FeedCheck::Session&, const FeedCheck::ResultHandler&,
                           const std::function<bool()>& cancelled)>
            checkFeeds;
        std::function<QString()> osVersion;
        std::function<bool()> isOffline; // off the main thread: it waits on the system bus
        FeedLimits feedLimits;
        std::function<std::optional<QString>()> brewPath; // main thread too
        std::function<Brew::Outdated()> outdated;
        std::function<Brew::CaskAppMap(const QStringList&)> caskApps;
        std::function<int(const QStringList&, const std::shared_ptr<ToolStop>&,
                          const std::function<void(const QString&)>&)>
            stream;

        // Homebrew's two queries run side by side with a thread of `helpers`; one
        // after the other without.
        static Services real(QThreadPool* helpers = nullptr);
    };

    using Clock = std::function<QDateTime()>;

    UpdaterModel(Pools& pools, Services services, Clock clock, QObject* parent = nullptr);
    ~UpdaterModel() override;

    Phase phase() const { return m_phase; }
    const QList<UpdaterApp>& apps() const { return m_apps; }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    int checked() const { return m_checked; }
    int total() const { return m_total; }
    QString currentName() const { return m_currentName; }
    // The name the progress line shows: the feed answered last, or Homebrew once
    // only its answer is awaited.
    QString progressName() const;
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }
    // The time by the model's clock, which `lastChecked` is set from.
    QDateTime now() const { return m_clock(); }
    bool brewAvailable() const { return m_brewAvailable; }
    const QList<BrewItem>& brewItems() const { return m_brewItems; }
    std::optional<QString> brewError() const { return m_brewError; }
    bool brewLoading() const { return m_brewLoading; }
    bool brewRunning() const { return m_brewRunning; }
    QString brewLog() const { return m_log.text(); }
    QSet<QString> upgradingIDs() const { return m_upgradingIDs; }
    // A Homebrew command is running and Stop can reach it.
    bool hasBrewProcess() const { return m_brewStop != nullptr; }

    // The lists the screen shows, from `apps`, `brewItems` and `search`.
    QList<UpdaterApp> updates() const;
    QList<UpdaterApp> appStoreApps() const;
    QList<UpdaterApp> upToDate() const;
    QList<UpdaterApp> failed() const;
    QList<BrewItem> visibleBrew() const;
    QList<UpdaterApp> unusedApps() const; // not opened for 180 days; ignores the search

    // Starts a check: the apps, their feeds eight at a time, and Homebrew. Does
    // nothing while one runs. The future resolves when the check has ended.
    QFuture<void> check();

    // Reloads the outdated Homebrew packages and links casks to the apps; counts
    // as one step of a check's progress when `countProgress`. Refreshes never cancel
    // each other: each one finishes and counts, and the one that finishes last sets
    // the lists. The future resolves once its result is applied.
    QFuture<void> refreshBrew(bool countProgress);

    // Upgrades the packages with one brew command for the casks and one for the
    // formulae, logging their output. Does nothing while one runs or for none. A
    // name brew would take for an option is left out and logged, and its row is
    // not marked as upgrading.
    void upgrade(const QList<BrewItem>& items);
    // Ends the running brew command (SIGTERM to its group, SIGKILL 2 s later).
    void stopUpgrade();
    // Adds to the log under its cap.
    void appendLog(const QString& text);
    void clearLog();

signals:
    void phaseChanged();
    void appsChanged();
    void searchChanged();
    void progressChanged();
    void lastCheckedChanged();
    void brewAvailableChanged();
    void brewItemsChanged();
    void brewLoadingChanged();
    void brewRunningChanged();
    // The log changed as a whole (cleared or cut); brewLogAppended: it grew by `text`.
    void brewLogChanged();
    void brewLogAppended(const QString& text);

private:
    struct FeedAnswer
    {
        QString url;
        UpdaterApp::Status status;
    };
    using CheckNews = std::variant<QList<UpdaterApp>, FeedAnswer>;
    struct BrewRefresh
    {
        Brew::Outdated outdated;
        Brew::CaskAppMap caskApps;
    };

    void setPhase(Phase phase);
    void setBrewAvailable(bool available);
    void setBrewLoading(bool loading);
    void setRunning(bool running, const QSet<QString>& ids);
    void applyNews(const CheckNews& news);
    void appsListed(QList<UpdaterApp> apps);
    void feedAnswered(const FeedAnswer& answer);
    static BrewRefresh readBrew(const Services& services);
    void applyBrew(BrewRefresh refresh, bool countProgress);
    void linkCasks(QList<BrewItem>& items, const Brew::CaskAppMap& caskApps);
    void feedsRead();
    void finishCheckStep(quint64 check);
    void runUpgrade(const QList<QStringList>& commands);
    void commandStarted(const QStringList& args, const std::shared_ptr<ToolStop>& stop);
    void commandEnded(int status);
    void appendLine(const QString& line);

    Pools& m_pools;
    Services m_services;
    Clock m_clock;
    FeedCheck::Session m_session;

    Phase m_phase = Phase::intro;
    QList<UpdaterApp> m_apps;
    QString m_search;
    int m_checked = 0;
    int m_total = 0;
    QString m_currentName;
    bool m_feedsRead = false;
    std::optional<QDateTime> m_lastChecked;
    bool m_brewAvailable = false;
    QList<BrewItem> m_brewItems;
    std::optional<QString> m_brewError;
    bool m_brewLoading = false;
    bool m_brewRunning = false;
    UpgradeLog m_log;
    QSet<QString> m_upgradingIDs;
    std::shared_ptr<ToolStop> m_brewStop;

    quint64 m_checkNumber = 0;
    int m_refreshesRunning = 0;
    int m_checkStepsLeft = 0; // the feeds and Homebrew, while a check runs
    std::shared_ptr<QPromise<void>> m_checkDone; // resolved when the running check ends
    JobRunner<quint64, bool, CheckNews> m_checks;
    // Homebrew refreshes post their results through this link while the model is
    // there, and nowhere once it is gone.
    std::shared_ptr<JobLink> m_refreshLink;
    quint64 m_refreshGeneration = 0;
    // Upgrades outlive the model (they run on the app's pool): they post through
    // this link while the model is there, and nowhere once it is gone.
    std::shared_ptr<JobLink> m_upgradeLink;
    quint64 m_upgradeGeneration = 0;
};
