#pragma once

#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"
#include "uninstaller/RunningProcess.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The Uninstaller's model: the listed applications, the selection with its footprint
// and processes, and the messages of the last uninstall. Main thread only.
class UninstallerModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<AppInfo> apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(Sort sort READ sort NOTIFY sortChanged)
    Q_PROPERTY(bool unusedOnly READ unusedOnly NOTIFY unusedOnlyChanged)
    Q_PROPERTY(QString selectedApp READ selectedApp NOTIFY selectedAppChanged)
    Q_PROPERTY(QList<Footprint> footprint READ footprint NOTIFY footprintChanged)
    Q_PROPERTY(QList<RunningProcess> processes READ processes NOTIFY processesChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString alert READ alert NOTIFY alertChanged)
    Q_PROPERTY(QString lastResult READ lastResult NOTIFY lastResultChanged)

public:
    enum class Sort { size, name, lastUsed };
    Q_ENUM(Sort)

    explicit UninstallerModel(QObject* parent = nullptr);

    const QList<AppInfo>& apps() const { return m_apps; }
    bool loaded() const { return m_loaded; }
    QString search() const { return m_search; }
    Sort sort() const { return m_sort; }
    bool unusedOnly() const { return m_unusedOnly; }
    QString selectedApp() const { return m_selectedApp; } // empty: nothing selected
    const QList<Footprint>& footprint() const { return m_footprint; }
    const QList<RunningProcess>& processes() const { return m_processes; }
    bool scanning() const { return m_scanning; }
    bool busy() const { return m_busy; }
    QString alert() const { return m_alert; }           // empty: none
    QString lastResult() const { return m_lastResult; } // empty: none

    // The application at the bundle path, or nothing: no bundle there, no (or an
    // empty) identifier, one of the system's own applications, or this one.
    static std::optional<AppInfo> info(const QString& url);

    // The application's items outside its bundle, largest first. Blocking.
    static QList<Footprint> findFootprint(const AppInfo& app);

    // The running processes whose executable lies inside the bundle. Blocking.
    static QList<RunningProcess> findProcesses(const QString& bundlePath);

    // The processes of a `pid user path` listing whose path lies inside the bundle.
    static QList<RunningProcess> processesInside(const QString& psText, const QString& bundlePath);

signals:
    void appsChanged();
    void loadedChanged();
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
    QList<AppInfo> m_apps;
    bool m_loaded = false;
    QString m_search;
    Sort m_sort = Sort::size;
    bool m_unusedOnly = false;
    QString m_selectedApp;
    QList<Footprint> m_footprint;
    QList<RunningProcess> m_processes;
    bool m_scanning = false;
    bool m_busy = false;
    QString m_alert;
    QString m_lastResult;
};
