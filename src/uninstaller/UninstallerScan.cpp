/*
 * Reads the applications in a set of folders, whether bundles (through their Info.plist) or
 * AppImages (through the desktop entry inside them), and drops the system's own ones and this
 * program's. It also finds the processes running from a bundle. For a bundle it matches each
 * executable path in a `pid user path` listing against the bundle's folder; for an AppImage it
 * hands the process table to AppImageProcesses. listApps walks each folder and one level of its
 * sub-folders, passes each candidate to info, and hands every accepted application to the callback
 * as it is read.
 */
#include "uninstaller/UninstallerScan.h"

#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"
#include "platform/formats/AppImageFile.h"
#include "platform/formats/PropertyList.h"
#include "uninstaller/AppImageProcesses.h"
#include "uninstaller/FootprintSearch.h"
#include "platform/files/FS.h"
#include "util/Text.h"

#include <QFileInfo>

#include <limits>

namespace UninstallerScan {

namespace {

bool isBundle(const QFileInfo& candidate)
{
    // The suffix after the last dot is compared ignoring case, so a "Foo.APP" folder counts, but a
    // plain file ending in ".app" does not.
    return candidate.isDir() && candidate.suffix().compare(u"app", Qt::CaseInsensitive) == 0;
}

// An AppImage, read from the desktop entry inside it; never Brimstack's own.
std::optional<AppInfo> appImageInfo(const QString& url, const QString& path)
{
    // When readOther finds nothing, the file is not taken as an application; the name, identifier,
    // version and icon are copied from it unchanged.
    const std::optional<AppImageFile::Facts> facts = AppImageFile::readOther(path);
    if (!facts)
        return std::nullopt;
    AppInfo app;
    app.url = url;
    app.name = facts->name;
    app.bundleID = facts->identifier;
    app.version = facts->version;
    app.icon = facts->icon;
    return app;
}

// A signed 32-bit decimal: an optional sign, then digits only, no overflow.
std::optional<qint32> parsePid(const QString& text)
{
    // The sign is skipped only for the digit check, so an empty text, or "+" or "-" alone, leaves
    // nothing to parse and is rejected.
    qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The digits are already checked, so `ok` fails only beyond the 64-bit range; the range test
    // then rejects values such as "2147483648" that do not fit 32 bits.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

bool isAppImage(const QString& path)
{
    // Only a positive type counts as an AppImage; zero or a negative type does not.
    return AppImageFile::typeOf(path) > 0;
}

std::optional<AppInfo> info(const QString& url)
{
    const QString path = standardizedPath(url);
    const QFileInfo bundle(path);
    if (path.isEmpty())
        return std::nullopt;
    // Anything that is not a bundle folder goes to the AppImage reader, which rejects whatever it
    // cannot read.
    if (!isBundle(bundle))
        return appImageInfo(url, path);
    const QVariantMap plist =
        PropertyList::readDictionary(bundle.filePath() + QStringLiteral("/Contents/Info.plist"));

    // An empty identifier would make every dot-file of the user's Library match it.
    const QString bundleID = PropertyList::text(plist, QStringLiteral("CFBundleIdentifier")).value_or(QString());
    if (bundleID.isEmpty() || bundleID.startsWith(QLatin1String("com.apple."))
        || bundleID == Paths::ownBundleID())
        return std::nullopt;

    AppInfo app;
    app.url = url;
    // The name falls back from the display name to the bundle name to the folder's base name, so
    // "/Applications/Foo.app" with neither key becomes "Foo".
    app.name = PropertyList::text(plist, QStringLiteral("CFBundleDisplayName"))
                   .value_or(PropertyList::text(plist, QStringLiteral("CFBundleName"))
                                 .value_or(bundle.completeBaseName()));
    app.bundleID = bundleID;
    app.version = PropertyList::text(plist, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    return app;
}

QList<Footprint> findFootprint(const AppInfo& app)
{
    return FootprintSearch::find(app);
}

QList<RunningProcess> findProcesses(const QString& bundlePath)
{
    return findProcesses(bundlePath, ProcessList::list());
}

QList<RunningProcess> findProcesses(const QString& bundlePath,
                                                       const QList<ProcessList::Process>& table)
{
    // A bundle's table is turned into `pid user path` text so that the same prefix match in
    // processesInside serves both entry points.
    if (!isAppImage(bundlePath))
        return processesInside(ProcessList::asPsText(table), bundlePath);
    QList<RunningProcess> found;
    for (const ProcessList::Process& process : AppImageProcesses::of(bundlePath, table, AppImageProcesses::fromProc()))
        found.append({process.pid, process.user, process.path});
    return found;
}

QList<RunningProcess> processesInside(const QString& psText,
                                                         const QString& bundlePath)
{
    // The trailing slash keeps "/Applications/Foo.app" from matching processes under
    // "/Applications/Foo.app2/".
    const QString prefix = standardizedPath(bundlePath) + u'/';
    QList<RunningProcess> processes;
    for (const QString& line : psText.split(u'\n', Qt::SkipEmptyParts)) {
        // Lines that splitFields cannot cut into three fields are skipped, as are lines whose pid
        // does not parse.
        const std::optional<QStringList> fields = splitFields(line, 3);
        if (!fields)
            continue;
        const std::optional<qint32> pid = parsePid(fields->at(0));
        if (!pid || !fields->at(2).startsWith(prefix))
            continue;
        processes.append({*pid, fields->at(1), fields->at(2)});
    }
    return processes;
}

QList<AppInfo> listApps(const QStringList& folders, const std::function<void(const AppInfo&)>& found, std::stop_token stop)
{
    QList<AppInfo> apps;
    const auto addApp = [&](const QString& path) {
        // The lambda returns true for every candidate, even one that info rejects, so the caller
        // never descends into a bundle or an AppImage.
        if (QFileInfo(path).suffix() != u"app" && !isAppImage(path))
            return false;
        if (std::optional<AppInfo> app = info(path)) {
            apps.append(*app);
            if (found)
                found(*app);
        }
        return true;
    };
    for (const QString& folder : folders) {
        for (const QString& name : FS::childNames(folder)) {
            // The stop is checked only before each top-level entry; once a sub-folder's scan has
            // begun, it runs to its end.
            if (stop.stop_requested())
                return apps;
            const QString child = standardizedPath(folder + u'/' + name);
            // A plain file that is not an application is skipped; a folder that is not an
            // application is searched one level deep.
            if (addApp(child) || !QFileInfo(child).isDir())
                continue;
            for (const QString& inner : FS::childNames(child))
                addApp(standardizedPath(child + u'/' + inner));
        }
    }
    return apps;
}

} // namespace UninstallerScan
