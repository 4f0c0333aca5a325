#include "platform/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace UserDefaults {

namespace {

std::optional<QString>& chosenFolder()
{
    static std::optional<QString> folder;
    return folder;
}

// The store is named by its file, not found through QSettings' user-scope path:
// that path is the process's to redirect (Qt's own dialogs keep their state
// there), and the defaults, the never-touch list among them, must never move
// with it.
QSettings store()
{
    return QSettings(folder() + QStringLiteral("/Brimstack/Brimstack.conf"), QSettings::NativeFormat);
}

} // namespace

QVariant value(const QString& key, const QVariant& fallback)
{
    return store().value(key, fallback);
}

void setValue(const QString& key, const QVariant& value)
{
    store().setValue(key, value);
}

void remove(const QString& key)
{
    store().remove(key);
}

bool contains(const QString& key)
{
    return store().contains(key);
}

QString folder()
{
    return chosenFolder().value_or(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void useFolder(const QString& path)
{
    chosenFolder() = path;
}

} // namespace UserDefaults
