#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QSettings>

namespace UserDefaults {

namespace {
QSettings store()
{
    return QSettings(QStringLiteral("Brimstack"), QStringLiteral("Brimstack"));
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
    return QFileInfo(QFileInfo(store().fileName()).path()).path();
}

void useFolder(const QString& path)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
}

} // namespace UserDefaults
