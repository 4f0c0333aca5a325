#include "platform/desktop/UserDefaults.h"

#include "platform/files/Paths.h"

#include <QSettings>

namespace {

// The store is named by its file, not found through QSettings' user-scope path:
// that path is the process's to redirect (Qt's own dialogs keep their state
// there), and the defaults, the never-touch list among them, must never move
// with it.
QSettings storeIn(const QString& folder)
{
    return QSettings(folder + QStringLiteral("/Brimstack/Brimstack.conf"), QSettings::NativeFormat);
}

} // namespace

UserDefaults::UserDefaults(QString folder)
    : m_folder(std::move(folder))
{
}

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) const
{
    return storeIn(folder()).value(key, fallback);
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    storeIn(folder()).setValue(key, value);
}

void UserDefaults::remove(const QString& key)
{
    storeIn(folder()).remove(key);
}

bool UserDefaults::contains(const QString& key) const
{
    return storeIn(folder()).contains(key);
}

QString UserDefaults::folder() const
{
    return m_folder.value_or(Paths::configHome());
}
