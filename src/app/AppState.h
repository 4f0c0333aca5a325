#pragma once

#include "ui/Module.h"

#include <QObject>

class CleanupModel;
class DozozEdorModel;
class DuplicatesModel;
class LargeFilesModel;
class Pools;
class Preferences;
class RemovalCenter;
class StartupModel;
class UninstallerModel;

// The app-wide state every screen shares: the module the main window shows,
// the preferences (whether Full Disk Access is granted, the junk-to-Trash
// choice), the removal service it hands to its models, and the six module models
// whose results survive switching screens. Main thread only.
class AppState : public QObject
{
    Q_OBJECT

public:
    // `removal` must outlive the state.
    AppState(RemovalCenter& removal, Pools& pools, QObject* parent = nullptr);
    ~AppState() override;

    Module module() const { return m_module; }
    // Selecting the module already shown changes nothing.
    void setModule(Module module);

    Preferences& preferences() const { return *m_preferences; }
    RemovalCenter& removal() const { return m_removal; }
    Pools& pools() const { return m_pools; }

    bool hasFDA() const;
    void setHasFDA(bool granted);

    bool junkToTrash() const;
    // Stored in the user defaults on every assignment, also an unchanged one.
    void setJunkToTrash(bool toTrash);

    CleanupModel* cleanup() const { return m_cleanup; }
    LargeFilesModel* largeFiles() const { return m_largeFiles; }
    DozozEdorModel* spaceMap() const { return m_spaceMap; }
    DuplicatesModel* duplicates() const { return m_duplicates; }
    UninstallerModel* apps() const { return m_apps; }
    StartupModel* startup() const { return m_startup; }

signals:
    void moduleChanged();
    void hasFDAChanged();
    void junkToTrashChanged();

private:
    Module m_module = Module::smartScan;
    RemovalCenter& m_removal;
    Pools& m_pools;
    Preferences* m_preferences;
    CleanupModel* m_cleanup;
    LargeFilesModel* m_largeFiles;
    DozozEdorModel* m_spaceMap;
    DuplicatesModel* m_duplicates;
    UninstallerModel* m_apps;
    StartupModel* m_startup;
};
