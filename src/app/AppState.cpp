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

AppState::AppState(RemovalCenter& removal, QObject* parent)
    : QObject(parent)
    , m_removal(removal)
    , m_preferences(new Preferences(this))
    , m_cleanup(new CleanupModel(reviewBy(removal), this))
    , m_largeFiles(new LargeFilesModel(reviewBy(removal), {}, this))
    , m_spaceMap(new DozozEdorModel(reviewBy(removal), SpaceSizes::measure, this))
    , m_duplicates(new DuplicatesModel(reviewBy(removal), this))
    , m_apps(new UninstallerModel(UninstallerModel::Services::system(reviewBy(removal)), this))
    , m_startup(new StartupModel(StartupModel::Services::system(), this))
{
    connect(m_preferences, &Preferences::hasFDAChanged, this, &AppState::hasFDAChanged);
    connect(m_preferences, &Preferences::junkToTrashChanged, this, &AppState::junkToTrashChanged);
}

AppState::~AppState() = default;

void AppState::setModule(Module module)
{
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
