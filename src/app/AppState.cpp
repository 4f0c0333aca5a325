#include "app/AppState.h"

#include "cleanup/CleanupModel.h"
#include "cleanup/LargeFilesModel.h"
#include "cleanup/ReviewStep.h"
#include "platform/UserDefaults.h"
#include "scan/StartupModel.h"
#include "space/DozozEdorModel.h"
#include "space/DuplicatesModel.h"
#include "uninstaller/UninstallerModel.h"
#include "util/Permissions.h"

const QString AppState::junkToTrashKey = QStringLiteral("junkToTrash");

namespace {

// A stored value that is not a Boolean reads as false.
bool storedJunkToTrash()
{
    const QVariant stored = UserDefaults::value(AppState::junkToTrashKey);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // QSettings files keep Booleans as the texts "true" and "false".
    return stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("true");
}

} // namespace

AppState::AppState(QObject* parent)
    : QObject(parent)
    , m_hasFDA(Permissions::hasFullDiskAccess())
    , m_junkToTrash(storedJunkToTrash())
    , m_cleanup(new CleanupModel({}, this))
    , m_largeFiles(new LargeFilesModel({}, {}, this))
    , m_spaceMap(new DozozEdorModel(this))
    , m_duplicates(new DuplicatesModel(removalCenterReview(), this))
    , m_apps(new UninstallerModel(this))
    , m_startup(new StartupModel(StartupModel::Services::system(), this))
{
}

AppState::~AppState() = default;

void AppState::setModule(Module module)
{
    if (m_module == module)
        return;
    m_module = module;
    emit moduleChanged();
}

void AppState::setHasFDA(bool granted)
{
    if (m_hasFDA == granted)
        return;
    m_hasFDA = granted;
    emit hasFDAChanged();
}

void AppState::setJunkToTrash(bool toTrash)
{
    UserDefaults::setValue(junkToTrashKey, toTrash);
    if (m_junkToTrash == toTrash)
        return;
    m_junkToTrash = toTrash;
    emit junkToTrashChanged();
}
