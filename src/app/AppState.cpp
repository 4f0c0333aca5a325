/*
 * Holds the selected module and the user's preferences, and builds six module models as QObject
 * children on the shared pools, each removing through reviewBy on the RemovalCenter. The
 * full-disk-access and junk-to-Trash accessors pass straight to Preferences. Its change signals
 * are re-emitted as AppState's own, so the setters emit nothing themselves. setModule emits
 * moduleChanged only when the value actually changes.
 */
#include "app/AppState.h"

#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "removal/ReviewStep.h"
#include "startup/StartupModel.h"
#include "spacemap/DozozEdorModel.h"
#include "spacemap/SpaceSizes.h"
#include "duplicates/DuplicatesModel.h"
#include "uninstaller/UninstallerModel.h"
#include "util/Preferences.h"

AppState::AppState(RemovalCenter& removal, Pools& pools, QObject* parent)
    : QObject(parent)
    , m_removal(removal)
    , m_pools(pools)
    , m_preferences(new Preferences(this))
    , m_cleanup(new CleanupModel(pools, reviewBy(removal), this))
    , m_largeFiles(new LargeFilesModel(pools, reviewBy(removal), {}, this))
    , m_spaceMap(new DozozEdorModel(pools, reviewBy(removal), SpaceSizes::measure, this))
    , m_duplicates(new DuplicatesModel(pools, reviewBy(removal), this))
    , m_apps(new UninstallerModel(pools, UninstallerModel::Services::system(reviewBy(removal)), this))
    , m_startup(new StartupModel(pools, StartupModel::Services::system(), this))
{
    // Relaying these signals keeps a single source of change notifications: whatever changes
    // Preferences, the signal reaches AppState's listeners.
    connect(m_preferences, &Preferences::hasFDAChanged, this, &AppState::hasFDAChanged);
    connect(m_preferences, &Preferences::junkToTrashChanged, this, &AppState::junkToTrashChanged);
}

AppState::~AppState() = default;

void AppState::setModule(Module module)
{
    // Setting the same module again returns early, so no redundant moduleChanged is sent.
    if (m_module == module)
        return;
    m_module = module;
    emit moduleChanged();
}

bool AppState::hasFDA() const
{
    return m_preferences->hasFDA();
}

void AppState::setHasFDA(bool granted)
{
    m_preferences->setHasFDA(granted);
}

bool AppState::junkToTrash() const
{
    return m_preferences->junkToTrash();
}

void AppState::setJunkToTrash(bool toTrash)
{
    m_preferences->setJunkToTrash(toTrash);
}

#include "moc_AppState.cpp"
