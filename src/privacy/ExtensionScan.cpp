/*
 * Lists installed browser extensions by walking each browser's profiles. For Chromium-style
 * profiles it reads the manifest of the newest version folder under Extensions. For Firefox it
 * reads the add-on register, extensions.json. Each entry gets a display name, version, size and
 * date. scan then drops excluded locations and sorts by browser title and name, so it must collect
 * first, filter next and sort last.
 */
#include "privacy/ExtensionScan.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "privacy/BrowserScan.h"
#include "privacy/JsonFile.h"
#include "removal/Exclusions.h"
#include "util/Lenient.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace ExtensionScan {

namespace {

// A folder found by listing the profile's own folders: a link there is never followed.
bool isListedFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

struct Found
{
    QString path;
    QDateTime modified; // invalid: unknown
};

// The version folder modified last; the first listed among equal dates.
std::optional<Found> newestVersion(const QString& extension)
{
    const std::optional<QStringList> entries = FS::readableChildNames(extension);
    if (!entries)
        return std::nullopt;
    std::optional<Found> newest;
    for (const QString& name : *entries) {
        const QFileInfo info(extension + u'/' + name);
        if (!isListedFolder(info))
            continue;
        const Found found{info.filePath(), info.lastModified()};
        // Invalid dates compare as the epoch, and only a strictly later date replaces the best. So
        // of folders "1.0" and "2.0" with equal dates, whichever is listed first stays.
        const QDateTime date = found.modified.isValid() ? found.modified : QDateTime::fromSecsSinceEpoch(0);
        const QDateTime best = newest && newest->modified.isValid() ? newest->modified
                                                                     : QDateTime::fromSecsSinceEpoch(0);
        if (!newest || date > best)
            newest = found;
    }
    return newest;
}

std::optional<PrivExtension> chromiumExtension(PrivBrowser browser, const QString& profile, const QString& folder)
{
    const std::optional<Found> version = newestVersion(folder);
    if (!version)
        return std::nullopt;
    const QJsonValue manifestValue = JsonFile::read(version->path + QStringLiteral("/manifest.json"));
    if (!manifestValue.isObject())
        return std::nullopt;
    const QJsonObject manifest = manifestValue.toObject();
    const QString folderName = QFileInfo(folder).fileName();
    const QJsonValue rawName = manifest[QStringLiteral("name")];
    const QJsonValue locale = manifest[QStringLiteral("default_locale")];
    // The manifest name, or the folder name when the manifest has none, may be a "__MSG_key__"
    // reference. It is resolved against the locale files of the newest version folder.
    QString name = resolveName(rawName.isString() ? rawName.toString() : folderName, version->path,
                               locale.isString() ? std::optional<QString>(locale.toString()) : std::nullopt);
    // Any "theme" key marks the entry, whatever its value.
    if (manifest.contains(QStringLiteral("theme")))
        name += QStringLiteral(" (theme)");
    const QJsonValue versionText = manifest[QStringLiteral("version")];
    PrivExtension extension;
    extension.browser = browser;
    extension.profile = profile;
    extension.extID = folderName;
    extension.name = name;
    extension.version = versionText.isString() ? versionText.toString() : QStringLiteral("?");
    extension.location = folder;
    // The size counts the whole extension folder, with every version folder in it, not just the
    // newest.
    extension.size = DirWalk::allocatedSize(folder);
    // When the date is unknown, updated is left unset rather than set to the epoch used for
    // comparing.
    if (version->modified.isValid())
        extension.updated = version->modified;
    return extension;
}

void addChromium(PrivBrowser browser, const QString& profileFolder, QList<PrivExtension>& out)
{
    const QString root = profileFolder + QStringLiteral("/Extensions");
    // The Extensions folder must be a real folder, not a link, before anything in it is read.
    if (!isListedFolder(QFileInfo(root)))
        return;
    const QString profile = BrowserScan::profileName(profileFolder, browser);
    for (const QString& name : FS::childNames(root)) {
        const QString folder = root + u'/' + name;
        // Besides "Temp", entries that are files or links are skipped, so no link is followed at
        // this level.
        if (name == QLatin1String("Temp") || !isListedFolder(QFileInfo(folder)))
            continue;
        if (std::optional<PrivExtension> extension = chromiumExtension(browser, profile, folder))
            out.append(std::move(*extension));
    }
}

// A number beyond 64 bits of milliseconds is no date at all.
std::optional<QDateTime> dateOf(const QJsonObject& addon)
{
    // updateDate is preferred. installDate is used when updateDate is missing, is not a number, or
    // cannot be truncated to 64 bits.
    for (const char* key : {"updateDate", "installDate"}) {
        const QJsonValue value = addon[QString::fromLatin1(key)];
        if (!value.isDouble())
            continue;
        if (const std::optional<qint64> msecs = Lenient::truncated(value.toDouble()))
            return QDateTime::fromMSecsSinceEpoch(*msecs);
    }
    return std::nullopt;
}

// An add-on's file counts only inside its own profile: the register is a file
// anything can write, and its path is what a removal would take away.
bool insideProfile(const QString& path, const QString& profileFolder)
{
    const std::optional<QString> real = RealPath::of(path);
    const std::optional<QString> profile = RealPath::of(profileFolder);
    // The path must be absolute, and its resolved form must lie within the resolved profile
    // without being the profile folder itself. A path that cannot be resolved fails.
    return QDir::isAbsolutePath(path) && real && profile && isPathWithin(*real, *profile) && *real != *profile;
}

std::optional<PrivExtension> firefoxAddon(const QJsonObject& addon, const QString& profileFolder,
                                          const QString& profile)
{
    const QJsonValue path = addon[QStringLiteral("path")];
    // Only entries of type "extension" with location "app-profile" are kept. Other types or
    // locations, a non-text path, and a path that does not exist are all dropped.
    if (addon[QStringLiteral("type")].toString() != QLatin1String("extension")
        || addon[QStringLiteral("location")].toString() != QLatin1String("app-profile") || !path.isString()
        || !FS::exists(path.toString()) || !insideProfile(path.toString(), profileFolder))
        return std::nullopt;
    const QJsonValue id = addon[QStringLiteral("id")];
    const QJsonValue locale = addon[QStringLiteral("defaultLocale")];
    const QJsonValue name = locale.toObject()[QStringLiteral("name")];
    const QJsonValue version = addon[QStringLiteral("version")];
    PrivExtension extension;
    extension.browser = PrivBrowser::firefox;
    extension.profile = profile;
    // The ID falls back to the file name of the path, and the name below falls back to the ID.
    extension.extID = id.isString() ? id.toString() : QFileInfo(path.toString()).fileName();
    extension.name = locale.isObject() && name.isString() ? name.toString() : extension.extID;
    extension.version = version.isString() ? version.toString() : QStringLiteral("?");
    extension.location = path.toString();
    extension.size = DirWalk::allocatedSize(extension.location);
    extension.updated = dateOf(addon);
    return extension;
}

void addFirefox(const QString& profileFolder, QList<PrivExtension>& out)
{
    const QJsonValue addons = JsonFile::read(profileFolder + QStringLiteral("/extensions.json"))
                                  .toObject()[QStringLiteral("addons")];
    if (!addons.isArray())
        return;
    const QString profile = BrowserScan::profileName(profileFolder, PrivBrowser::firefox);
    for (const QJsonValue& addon : addons.toArray()) {
        // A single non-object entry rejects the whole register. The check runs before anything is
        // appended, so even valid entries from this profile are not added.
        if (!addon.isObject())
            return;
    }
    for (const QJsonValue& addon : addons.toArray()) {
        if (std::optional<PrivExtension> extension = firefoxAddon(addon.toObject(), profileFolder, profile))
            out.append(std::move(*extension));
    }
}

void sortForDisplay(QList<PrivExtension>& extensions)
{
    std::stable_sort(extensions.begin(), extensions.end(), [](const PrivExtension& a, const PrivExtension& b) {
        const QString ta = a.browser.title();
        const QString tb = b.browser.title();
        if (ta != tb)
            return ta < tb;
        // Names compare case-insensitively by lowercasing. The stable sort keeps scan order, which
        // is profile order, for equal names.
        return a.name.toLower() < b.name.toLower();
    });
}

} // namespace

QString resolveName(const QString& name, const QString& versionFolder, const std::optional<QString>& defaultLocale)
{
    // Only names of the form "__MSG_" + key + "__" with a non-empty key are looked up. "__MSG___"
    // itself is returned unchanged.
    if (!name.startsWith(QLatin1String("__MSG_")) || !name.endsWith(QLatin1String("__")) || name.size() <= 8)
        return name;
    // For "__MSG_appName__" (15 characters), mid(6, 7) gives "appName", which is lower-cased to
    // "appname" so that keys match in any case.
    const QString key = name.mid(6, name.size() - 8).toLower();
    QStringList locales;
    if (defaultLocale)
        locales.append(*defaultLocale);
    // The default locale is tried first, then the English fallbacks. A locale is read twice when
    // the default is one of them.
    locales << QStringLiteral("en") << QStringLiteral("en_US") << QStringLiteral("en_GB");
    for (const QString& locale : locales) {
        const QJsonValue messages =
            JsonFile::read(versionFolder + QStringLiteral("/_locales/") + locale + QStringLiteral("/messages.json"));
        const QJsonObject object = messages.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().toLower() != key)
                continue;
            const QJsonValue message = it.value().toObject()[QStringLiteral("message")];
            // The first non-empty message in locale order wins. When none matches, the reference
            // is shown as written.
            if (message.isString() && !message.toString().isEmpty())
                return message.toString();
        }
    }
    return name;
}

QList<PrivExtension> scan(const Exclusions& exclusions, std::stop_token stop)
{
    QList<PrivExtension> found;
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        // A stop request skips every later browser, but a browser already started finishes all its
        // profiles. What was gathered is still filtered, sorted and returned.
        if (browser == PrivBrowser::safari || stop.stop_requested())
            continue;
        for (const QString& profile : BrowserScan::profiles(browser)) {
            if (browser == PrivBrowser::firefox)
                addFirefox(profile, found);
            else
                addChromium(browser, profile, found);
        }
    }
    // Exclusions are matched against each entry's location: the extension folder, or the add-on's
    // path.
    found.removeIf([&exclusions](const PrivExtension& extension) { return exclusions.isExcluded(extension.location); });
    sortForDisplay(found);
    return found;
}

} // namespace ExtensionScan
