#pragma once

#include "platform/processes/BrowserProcesses.h"
#include "platform/processes/ProcessList.h"
#include "privacy/PrivBrowserReport.h"
#include "privacy/PrivExtension.h"
#include "privacy/PrivListFile.h"
#include "privacy/PrivTCCGroup.h"
#include "privacy/PrivTab.h"
#include "privacy/PrivWiFi.h"
#include "privacy/PrivacyFindings.h"
#include "privacy/PrivacyPlans.h"
#include "privacy/PrivacyScan.h"
#include "privacy/WiFiForget.h"
#include "removal/ReviewStep.h"
#include "util/JobRunner.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>
#include <stop_token>

class Exclusions;
class Pools;
class QThreadPool;

// The Privacy screen's state, one per visit of the screen: the scan and its
// findings, the user's ticks, and the cleaning actions with their one-line
// results. Main thread only.
class PrivacyModel : public QObject
{
    Q_OBJECT

public:
    enum class Phase { scanning, idle, results };
    Q_ENUM(Phase)

    // What the model does outside itself; blocking ones run off the main thread.
    struct Services
    {
        std::function<PrivacyFindings(bool withPermissions, const PrivacyScan::Step&, std::stop_token)> scan;
        std::function<QSet<PrivBrowser>()> running; // any thread
        // The ordinary quit request to every instance, and the wait after it;
        // what could not be asked (no window to close, or a display that could not
        // be reached) comes back with why, sent nothing. Blocking, for seconds.
        std::function<BrowserProcesses::Unasked(PrivBrowser)> quit;
        // Ends what quit could not ask, each process if still the one listed, after
        // asking again what has a window to ask by then. Blocking, for seconds.
        std::function<void(PrivBrowser, const QList<ProcessList::Process>&)> end;
        std::function<WiFiForget::Result(const PrivWiFi&, const QStringList&)> forget;
        std::function<QString()> resetThumbnails;
        std::function<qint64()> thumbnailSize;
        std::function<bool()> hasFDA;

        // The real ones; `exclusions` and `pools` (whose walks run the scan's tools side
        // by side, and which keep the deadlines of the quits' display conversations)
        // must outlive them.
        static Services system(const Exclusions& exclusions, Pools& pools);
    };

    PrivacyModel(Pools& pools, Services services, ReviewStep review, QObject* parent = nullptr);
    ~PrivacyModel() override;

    Phase phase() const { return m_phase; }
    QString scanStep() const { return m_scanStep; }
    bool hasFDA() const { return m_hasFDA; }
    PrivTab tab() const { return m_tab; }
    void setTab(PrivTab tab);
    const QList<PrivBrowserReport>& browsers() const { return m_found.browsers; }
    const QSet<PrivBrowser>& running() const { return m_running; }
    const QList<PrivExtension>& extensions() const { return m_found.extensions; }
    const QSet<QUuid>& selectedExtensions() const { return m_selectedExtensions; }
    const QList<PrivListFile>& recent() const { return m_found.recent; }
    bool recentReadable() const { return m_found.recentReadable; }
    const PrivWiFi& wifi() const { return m_found.wifi; }
    const QSet<QString>& selectedNetworks() const { return m_selectedNetworks; }
    const std::optional<QList<PrivTCCGroup>>& permissions() const { return m_found.permissions; }
    // False when the permissions were read and the system keeps no per-app records.
    bool permissionsRecorded() const { return m_found.permissionsRecorded; }
    // A line for each permission source there that could not be read.
    const QStringList& permissionFailures() const { return m_found.permissionFailures; }
    const QList<PrivListFile>& shellHistory() const { return m_found.shellHistory; }
    qint64 quickLookSize() const { return m_found.quickLookSize; }
    QString message() const { return m_message.value_or(QString()); }
    const std::optional<QString>& messageText() const { return m_message; }
    void setMessage(const QString& message);
    bool busy() const { return m_busy; }

    qint64 browserTotal() const;
    qint64 browserSelected() const;
    QList<PrivListFile> recentSelected() const;

    // The user's ticks and folds; unknown ids change nothing.
    void toggleCategory(PrivBrowser browser, PrivDataKind kind);
    void toggleExpanded(PrivBrowser browser);
    void toggleExtension(const QUuid& id);
    void toggleRecent(const QUuid& id);
    void toggleShellHistory(const QUuid& id);
    void toggleNetwork(const QString& name);

    // Runs the six steps off the main thread; asked again while one runs, it starts
    // nothing and resolves with the running one.
    QFuture<void> scan();
    void refreshRunning();
    // Asks the browser to quit on a thread that may wait (never one previews or
    // removals use), and gives it a while to end, then looks again every 0.7 s, at
    // most ten times; the future resolves once it has been asked and given that
    // while. What has no window that can be asked is sent nothing:
    // endConfirmationNeeded says so, once for the browser as a whole.
    QFuture<void> quit(PrivBrowser browser);
    // Ends what quit() could not ask of the browser, once the user has confirmed
    // (asking again what has a window by then); nothing when quit() left nothing so.
    QFuture<void> endAnyway(PrivBrowser browser);

    QFuture<void> cleanBrowsers();
    QFuture<void> removeExtensions();
    QFuture<void> clearRecent();
    QFuture<void> clearShellHistory();
    QFuture<void> forgetNetworks();
    QFuture<void> resetQuickLook();

    static QString describe(const RemovalOutcome& outcome);
    // Extensions not updated for more than 365 days.
    static bool isStale(const PrivExtension& extension, const QDateTime& now);

signals:
    void phaseChanged();
    void tabChanged();
    void browsersChanged();
    void runningChanged();
    void extensionsChanged();
    void recentChanged();
    void wifiChanged();
    void shellHistoryChanged();
    void quickLookSizeChanged();
    void messageChanged();
    void busyChanged();
    // Part of the browser shows no window Brimstack can ask to close, or its display
    // could not be reached (`why`: noWindow or unknown): it is ended only if the user
    // confirms (endAnyway).
    void endConfirmationNeeded(PrivBrowser browser, ProcessSignal::QuitRequest why);

private:
    void setPhase(Phase phase, const QString& step = {});
    void setBusy(bool busy);
    void apply(PrivacyFindings found);
    void dropRemovedFiles(const QSet<QUrl>& removed);
    void dropRemovedExtensions(const QSet<QUrl>& removed);
    QFuture<void> reviewBrowserPlan(const PrivacyPlans::Built& built, const QString& skippedPrefix, bool sortNames,
                                    std::function<void(const RemovalOutcome&)> drop);
    QFuture<void> reviewLists(RemovalPlan plan, QList<PrivListFile> PrivacyFindings::*list, void (PrivacyModel::*changed)(),
                              const QString& suffix);
    void pollQuit(PrivBrowser browser, int polls);

    Pools& m_pools;
    Services m_services;
    ReviewStep m_review;
    Phase m_phase = Phase::idle;
    QString m_scanStep;
    bool m_hasFDA = true;
    PrivTab m_tab;
    PrivacyFindings m_found;
    QSet<PrivBrowser> m_running;
    QSet<QUuid> m_selectedExtensions;
    QSet<QString> m_selectedNetworks;
    std::optional<QString> m_message;
    bool m_busy = false;
    QHash<PrivBrowser, QList<ProcessList::Process>> m_unasked;
    JobRunner<bool, PrivacyFindings, QString> m_scans;
};
