/*
 * Lists the installed applications and reads how each is updated. Collector scans each application
 * folder and one level of sub-folders, sending every .app or AppImage path to info. info reads
 * either the AppImage facts or the bundle's Info.plist and picks the source. Paths are compared as
 * exact strings for duplicates.
 */
#include "updater/UpdaterInventory.h"

#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "platform/formats/AppImageFile.h"
#include "platform/formats/PropertyList.h"
#include "platform/places/UninstallerPlaces.h"
#include "updater/WebLink.h"

#include <QFileInfo>
#include <QSet>

namespace UpdaterInventory {

namespace {

bool isAppName(const QString& name)
{
    return QFileInfo(name).suffix() == u"app";
}

UpdaterApp::Source sourceOf(const QString& bundlePath, const QVariantMap& plist)
{
    // The receipt is checked first, so an App Store app that also names an SUFeedURL counts as App
    // Store.
    if (QFileInfo::exists(bundlePath + QStringLiteral("/Contents/_MASReceipt/receipt")))
        return UpdaterApp::Source::appStore();
    const std::optional<QString> feed = PropertyList::text(plist, QStringLiteral("SUFeedURL"));
    if (!feed)
        return UpdaterApp::Source::none();
    // The feed text is trimmed and parsed strictly. Anything isWebLink rejects leaves the app
    // without a feed.
    const QUrl url(feed->trimmed(), QUrl::StrictMode);
    if (isWebLink(url))
        return UpdaterApp::Source::sparkle(url);
    return UpdaterApp::Source::none();
}

// An AppImage: no feed to check, whatever update information it carries.
std::optional<UpdaterApp> feedlessAppImage(const QString& path)
{
    // Unreadable facts drop the path. The returned app keeps the default source none and the
    // pending status.
    const std::optional<AppImageFile::Facts> facts = AppImageFile::readOther(path);
    if (!facts)
        return std::nullopt;
    UpdaterApp app;
    app.url = path;
    app.name = facts->name;
    app.bundleID = facts->identifier;
    app.shortVersion = facts->version;
    app.icon = facts->icon;
    return app;
}

class Collector
{
public:
    // Top-level apps and AppImages are added; any other folder, including a link to one, is
    // scanned once through addFolder, which does not go deeper.
    void addRoot(const QString& root)
    {
        for (const QString& name : FS::childNames(root)) {
            const QString path = root + u'/' + name;
            if (isAppName(name) || AppImageFile::typeOf(path) > 0)
                add(path);
            else if (QFileInfo(path).isDir()) // a link to a folder counts
                addFolder(path);
        }
    }

    QList<UpdaterApp> apps() const { return m_apps; }

private:
    void addFolder(const QString& folder)
    {
        for (const QString& name : FS::childNames(folder)) {
            const QString path = folder + u'/' + name;
            if (isAppName(name) || AppImageFile::typeOf(path) > 0)
                add(path);
        }
    }

    void add(const QString& path)
    {
        // m_seen records only paths that produced an app, so a path that failed is read again if
        // it is met again.
        if (m_seen.contains(path))
            return;
        // info here is UpdaterInventory::info, found through the enclosing namespace.
        if (std::optional<UpdaterApp> app = info(path)) {
            m_seen.insert(path);
            m_apps.append(std::move(*app));
        }
    }

    QList<UpdaterApp> m_apps;
    QSet<QString> m_seen;
};

} // namespace

QList<UpdaterApp> enumerateApps()
{
    Collector collector;
    for (const QString& folder : UninstallerPlaces::applicationFolders())
        collector.addRoot(folder);
    return collector.apps();
}

std::optional<UpdaterApp> info(const QString& bundlePath)
{
    if (AppImageFile::typeOf(bundlePath) > 0)
        return feedlessAppImage(bundlePath);
    const QVariantMap plist = PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
    const std::optional<QString> bundleID = PropertyList::text(plist, QStringLiteral("CFBundleIdentifier"));
    // A missing identifier, an Apple one, or this program's own drops the bundle.
    if (!bundleID || bundleID->startsWith(QLatin1String("com.apple."))
        || *bundleID == Paths::ownBundleID())
        return std::nullopt;

    UpdaterApp app;
    app.url = bundlePath;
    // The name falls back from display name to bundle name to file base name: "Foo.app" gives
    // "Foo". value_or arguments are all evaluated first.
    app.name = PropertyList::text(plist, QStringLiteral("CFBundleDisplayName"))
                   .value_or(PropertyList::text(plist, QStringLiteral("CFBundleName"))
                                 .value_or(QFileInfo(bundlePath).completeBaseName()));
    app.bundleID = *bundleID;
    app.shortVersion = PropertyList::text(plist, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.build = PropertyList::text(plist, QStringLiteral("CFBundleVersion")).value_or(QString());
    app.source = sourceOf(bundlePath, plist);
    return app;
}

} // namespace UpdaterInventory
