#pragma once

#include "platform/processes/ProcessList.h"
#include "removal/ReviewStep.h"
#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"
#include "uninstaller/QuittingStep.h"
#include "uninstaller/RunningProcess.h"
#include "uninstaller/UninstallPlan.h"
#include "util/JobRunner.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class DisplayDeadlines;
class Exclusions;
class Pools;

// The Uninstaller's model: the listed applications with their sizes, the selection
// with its footprint and processes, the uninstall through the review, and the
// messages of the last uninstall. Main thread only; searches and sizes run off it.
class UninstallerModel : public QObject
{
    Q_OBJECT

public:
    enum class Sort { size, name, lastUsed };
    Q_ENUM(Sort)

    // The sort's label: "Size", "Name", "Last opened".
    static QString label(Sort sort);
    // The sort with that label; nothing for any other text.
    static std::optional<Sort> sortFrom(const QString& label);

    // What the model acts through.
    struct Services
    {
        ReviewStep review;                                     // the removal service
        std::function<QList<ProcessList::Process>()> processes; // the process table now; any thread
        QuittingStep::Services quitting;
        std::function<QDateTime()> now;

        // The system's own, with the given review; `deadlines` keeps those of the
        // quits' display conversations and must outlive them.
        static Services system(ReviewStep review, DisplayDeadlines& deadlines);
    };

    UninstallerModel(Pools& pools, Exclusions& exclusions, Services services, QObject* parent = nullptr);
    ~UninstallerModel() override;

    const QList<AppInfo>& apps() const { return m_apps; }
    // Replaces the list as it stands, sizes as given; nothing is measured.
    void setApps(QList<AppInfo> apps);
    bool loaded() const { return m_loaded; }
    // Whether the list is being read; applications appear one by one meanwhile.
    bool listing() const { return m_listing; }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    bool unusedOnly() const { return m_unusedOnly; }
    void setUnusedOnly(bool unusedOnly);
    QString selectedApp() const { return m_selectedApp; } // empty: nothing selected
    const QList<Footprint>& footprint() const { return m_footprint; }
    const QList<RunningProcess>& processes() const { return m_processes; }
    bool scanning() const { return m_scanning; }
    bool busy() const { return m_busy; }
    QString alert() const { return m_alert; }           // empty: none
    void clearAlert();
    QString lastResult() const { return m_lastResult; } // empty: none

    // `apps` filtered by `search` and `unusedOnly`, sorted by `sort`; worked out anew
    // at every call.
    QList<AppInfo> visible() const;
    // The listed application that is selected; nothing when none is.
    std::optional<AppInfo> current() const;
    // Whether the current application runs: processes from inside its bundle, or a
    // running application with its identifier.
    bool isRunning() const;

    // Lists the applications of /Applications and ~/Applications, and the AppImages of
    // those and of ~/AppImages and ~/.local/bin (each with its direct sub-folders), in
    // the background, each shown as soon as it is read, then measures them. A load
    // replaces one still reading. The future resolves once the list is read.
    QFuture<void> load();
    // An application bundle or AppImage dropped on the screen: added when new, then
    // selected; anything else is ignored.
    void add(const QUrl& droppedURL);
    // Selects the bundle at `url` and searches its footprint and processes.
    void select(const QString& url);
    // Searches the current application's processes again.
    void refreshProcesses();
    // Ticks or unticks one footprint item; an id not in the list changes nothing.
    void toggle(const QUuid& id);
    // Hands the current application's plan to the review and applies the outcome.
    QFuture<void> uninstall();

    // The facts the plan of the current application is built from, read now.
    std::optional<UninstallPlan::Facts> planFacts() const;


signals:
    void appsChanged();
    void loadedChanged();
    void listingChanged();
    void searchChanged();
    void sortChanged();
    void unusedOnlyChanged();
    void selectedAppChanged();
    void footprintChanged();
    void processesChanged();
    void scanningChanged();
    void busyChanged();
    void alertChanged();
    void lastResultChanged();

private:
    struct Search;
    struct Processes;

    void measure();
    void startListing();
    void applyListed(const AppInfo& app);
    void setListing(bool listing);
    void applySize(const std::pair<QString, qint64>& size);
    void applySearch(const Search& found);
    void applyProcesses(const Processes& found);
    void applyOutcome(const AppInfo& app, const std::optional<RemovalOutcome>& outcome);
    void setScanning(bool scanning);
    void setBusy(bool busy);
    void setAlert(const QString& alert);
    void setLastResult(const QString& lastResult);
    void setSelectedApp(const QString& url);
    void setFootprint(QList<Footprint> footprint);
    void setProcesses(QList<RunningProcess> processes, bool workspaceRunning);

    Pools& m_pools;

    Exclusions& m_exclusions;
    Services m_services;
    QList<AppInfo> m_apps;
    bool m_loaded = false;
    bool m_listing = false;
    QString m_search;
    Sort m_sort = Sort::size;
    bool m_unusedOnly = false;
    QString m_selectedApp;
    QList<Footprint> m_footprint;
    QList<RunningProcess> m_processes;
    bool m_workspaceRunning = false;
    bool m_scanning = false;
    bool m_busy = false;
    QString m_alert;
    QString m_lastResult;
    // The folders, and the number of the load: every load reads the folders anew.
    JobRunner<std::pair<QStringList, quint64>, NoResult, AppInfo> m_lists;
    quint64 m_loads = 0;
    JobRunner<QStringList, NoResult, std::pair<QString, qint64>> m_sizes;
    std::unique_ptr<JobRunner<QString, Search>> m_searches;
    std::unique_ptr<JobRunner<QString, Processes>> m_refreshes;
};
