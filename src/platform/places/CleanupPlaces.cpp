/*
 * Supplies the Linux folders, name filters and extensions that the junk cleanup and the large-file
 * finder add to their own lists. junkRoots builds JunkRoot records for each category, and
 * developerCacheFolders divides the cache folder between the "caches" and "dev" categories. The
 * XDG folders are looked up through xdgFolder. largeFileSkips reads the mount table through
 * BoundedRead and Mounts.
 */
#include "platform/places/CleanupPlaces.h"

#include "platform/desktop/UserFolders.h"
#include "platform/files/BoundedRead.h"
#include "platform/files/Mounts.h"
#include "platform/files/Paths.h"

#include <QDir>
#include <QRegularExpression>

#include <unistd.h>

namespace CleanupPlaces {

namespace {

QSet<QString> textSet(std::initializer_list<const char*> texts)
{
    QSet<QString> set;
    for (const char* text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}

QString home(const char* relative)
{
    return Paths::home() + u'/' + QString::fromUtf8(relative);
}

// An XDG base-folder variable when it holds an absolute path, else its default.
QString xdgFolder(const char* variable, const char* underHome)
{
    // An unset, empty or relative value falls back to the default: XDG_CACHE_HOME="cache" gives
    // ~/.cache, while "/tmp/c/" gives "/tmp/c".
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : home(underHome);
}

} // namespace

QString cacheHome()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QString stateHome()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

bool isStateLog(const QString& name, bool isFolder)
{
    if (isFolder)
        return name == QLatin1String("log") || name == QLatin1String("logs");
    // The pattern is built once and matched at the end of the name, case as written: "app.log",
    // "app.log.1" and "app.log.1.gz" match, but "app.log.gz" and "app.LOG" do not.
    static const QRegularExpression logFile(QStringLiteral("\\.log(\\.[0-9]+(\\.gz)?)?$"));
    return logFile.match(name).hasMatch();
}

const QSet<QString>& developerCacheFolders()
{
    // The set is static, so it is built once and the returned reference stays valid for the
    // program's life.
    static const QSet<QString> names = textSet({
        "pip", "pypoetry", "pipenv", "uv", "yarn", "go-build", "composer", "huggingface", "node-gyp",
        "ms-playwright", "bazel", "ccache", "deno", "npm", "pnpm", "bun", "typescript", "electron",
        "electron-builder", "cypress", "JetBrains", "sccache", "cargo", "coursier",
        "gradle", "maven", "torch", "vcpkg", "zig", "clangd",
    });
    return names;
}

QList<JunkRoot> junkRoots(const QString& id)
{
    // "caches" skips exactly the names that "dev" takes as its only ones, so each developer cache
    // folder is offered by one category and not both.
    if (id == QLatin1String("caches"))
        return {{cacheHome(), developerCacheFolders(), std::nullopt},
                {Paths::home(), {}, textSet({".thumbnails"})}}; // the thumbnails' folder of old
    if (id == QLatin1String("logs")) {
        // The session log of the running session is written until it ends.
        JunkRoot sessionLog{Paths::home(), {}, textSet({".xsession-errors"})};
        sessionLog.onlyWhenClosed = true;
        // The state folder also keeps what its programs need (undo history, window
        // layouts): only its logs are offered.
        JunkRoot stateLogs{stateHome(), {}, std::nullopt};
        stateLogs.offers = isStateLog;
        // With 3 levels, stateHome/app/x.log and stateHome/app/sub/x.log are reached, but nothing
        // deeper is.
        stateLogs.levels = 3;
        stateLogs.onlyWhenClosed = true;
        return {{home(".local/share/xorg"), {}, std::nullopt},
                {Paths::home(), {}, textSet({".xsession-errors.old"})},
                sessionLog,
                stateLogs};
    }
    if (id == QLatin1String("dev"))
        return {{cacheHome(), {}, developerCacheFolders()},
                {home(".cargo/registry/cache"), {}, std::nullopt},
                {home(".local/share/pnpm/store"), {}, std::nullopt},
                {home(".yarn/berry/cache"), {}, std::nullopt}};
    if (id == QLatin1String("installers")) {
        const std::optional<QString> downloads = UserFolders::named("DOWNLOAD");
        // When the downloads folder is unknown or is ~/Downloads, no extra root is returned.
        if (downloads && *downloads != home("Downloads"))
            return {{*downloads, {}, std::nullopt}};
    }
    // Unknown ids, and "installers" without a separate downloads folder, give an empty list.
    return {};
}

QSet<QString> junkExtensions(const QString& id)
{
    if (id == QLatin1String("installers"))
        return textSet({"deb", "rpm", "appimage", "run", "snap", "flatpakref", "flatpak"});
    return {};
}

const QSet<QString>& diskImageExtensions()
{
    // Unlike junkExtensions, this set leaves out "flatpakref" and adds virtual machine image
    // formats.
    static const QSet<QString> extensions = textSet(
        {"deb", "rpm", "appimage", "run", "snap", "flatpak", "qcow2", "vdi", "vmdk", "vhd", "vhdx", "img"});
    return extensions;
}

QStringList largeFileSkips()
{
    QStringList skips = {home(".local/share/flatpak"), home(".local/share/containers"),
                         Paths::underSysroot(QStringLiteral("/var/lib/flatpak"))};
    const BoundedRead::Result mountinfo =
        BoundedRead::read(Paths::underSysroot(QStringLiteral("/proc/self/mountinfo")), BoundedRead::Kind::kernelTable);
    // An unreadable mount table leaves only the three fixed folders in the list.
    if (mountinfo.ok())
        skips += Mounts::remoteMountPointsIn(mountinfo.bytes);
    return skips;
}

QString volumeTrashName()
{
    // The name uses the real user id: uid 1000 gives ".Trash-1000".
    return QStringLiteral(".Trash-%1").arg(::getuid());
}

} // namespace CleanupPlaces
