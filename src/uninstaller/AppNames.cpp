/*
 * Builds an application's lower-case match names. A bundle keeps its identifier unchanged, while
 * an AppImage's identifier becomes a plain name unless it is reverse-DNS, and the AppImage also
 * gains its entry's program when that program is new.
 */
#include "uninstaller/AppNames.h"

#include "platform/files/StandardPath.h"
#include "platform/formats/AppImageFile.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

bool AppNames::isReverseDns(const QString& identifier)
{
    const QStringList parts = identifier.split(u'.');
    // "org.kde.krita" has three parts and passes; "a..b" fails on its empty part, and "org.kde"
    // fails for having only two parts.
    return parts.size() >= 3 && std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); });
}

AppNames AppNames::of(const AppInfo& app)
{
    AppNames names{app.bundleID.toLower(),
                   {app.name.toLower(), QFileInfo(standardizedPath(app.url)).completeBaseName().toLower()},
                   {}};
    // A typeOf of 0 returns the bundle's names unchanged, without reading any file.
    if (AppImageFile::typeOf(app.url) == 0)
        return names;
    if (!isReverseDns(names.identifier)) {
        names.names.insert(names.identifier);
        names.identifier.clear();
    }
    const std::optional<AppImageFile::Facts> facts = AppImageFile::read(app.url);
    const QString program = facts ? facts->program.toLower() : QString();
    // An empty name is dropped here so it cannot match a file whose base name is empty.
    names.names.remove(QString());
    // AppRun is every image's own launcher, no name of this application.
    if (program != u"apprun" && !names.names.contains(program))
        names.program = program;
    return names;
}
