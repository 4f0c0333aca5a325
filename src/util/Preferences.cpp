#include "util/Preferences.h"

#include "platform/desktop/FullDiskAccess.h"
#include "platform/desktop/UserDefaults.h"

const QString Preferences::junkToTrashKey = QStringLiteral("junkToTrash");

namespace {

// A stored value that is not a Boolean reads as false.
bool storedJunkToTrash(const UserDefaults& defaults)
{
    const QVariant stored = defaults.value(Preferences::junkToTrashKey);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // QSettings files keep Booleans as the texts "true" and "false".
    return stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("true");
}

} // namespace

Preferences::Preferences(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_junkToTrash(storedJunkToTrash(defaults))
    , m_hasFDA(FullDiskAccess::granted())
{
}

void Preferences::setJunkToTrash(bool toTrash)
{
    m_defaults.setValue(junkToTrashKey, toTrash);
    if (m_junkToTrash == toTrash)
        return;
    m_junkToTrash = toTrash;
    emit junkToTrashChanged();
}

void Preferences::setHasFDA(bool granted)
{
    if (m_hasFDA == granted)
        return;
    m_hasFDA = granted;
    emit hasFDAChanged();
}

#include "moc_Preferences.cpp"
