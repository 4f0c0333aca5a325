#include "platform/desktop/AutostartOverride.h"

#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/files/WholeFile.h"

#include <QDir>

namespace AutostartOverride {

namespace {

QByteArray content(const QString& name)
{
    QString oneLine = name;
    oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
    return QStringLiteral("[Desktop Entry]\n"
                          "# Stops the system's autostart entry of this name for you alone.\n"
                          "# Delete this file to have it start again.\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Hidden=true\n")
        .arg(oneLine)
        .toUtf8();
}

QString outsideHome(const QString& folder)
{
    return QStringLiteral("The folder %1 lies outside your home folder.").arg(folder);
}

} // namespace

std::optional<QString> hide(const QString& folder, const QString& fileName, const QString& name)
{
    if (fileName.isEmpty() || fileName.contains(u'/'))
        return QStringLiteral("The entry has no file name of its own.");
    // A folder linked out of the home folder would have the entry, and the folders
    // made for it, written elsewhere: checked before anything is made, and again after.
    const std::optional<QString> home = RealPath::of(Paths::home());
    if (!home || !isPathWithin(RealPath::resolvedAsFarAsItExists(folder), *home))
        return outsideHome(folder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder %1 could not be created.").arg(folder);
    if (!RealPath::isInsideHome(folder))
        return outsideHome(folder);
    // An entry of that name, or a link, stays as it is.
    const WholeFile::Saved saved = WholeFile::save(folder + u'/' + fileName, content(name), WholeFile::Replace::no);
    if (!saved)
        return saved.reason();
    return std::nullopt;
}

} // namespace AutostartOverride
