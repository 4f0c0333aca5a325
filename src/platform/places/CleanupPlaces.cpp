#include "platform/places/CleanupPlaces.h"

#include "platform/desktop/UserFolders.h"
#include "platform/files/BoundedRead.h"
#include "platform/files/Mounts.h"
#include "platform/files/Paths.h"

#include <QDir>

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

} // namespace

QString cacheHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    return QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : Paths::home() + QStringLiteral("/.cache");
}

const QSet<QString>& developerCacheFolders()
{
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
    if (id == QLatin1String("caches"))
        return {{cacheHome(), developerCacheFolders(), std::nullopt}};
    if (id == QLatin1String("logs"))
        return {{home(".local/share/xorg"), {}, std::nullopt}};
    if (id == QLatin1String("dev"))
        return {{cacheHome(), {}, developerCacheFolders()},
                {home(".cargo/registry/cache"), {}, std::nullopt},
                {home(".local/share/pnpm/store"), {}, std::nullopt},
                {home(".yarn/berry/cache"), {}, std::nullopt}};
    if (id == QLatin1String("installers")) {
        const std::optional<QString> downloads = UserFolders::named("DOWNLOAD");
        if (downloads && *downloads != home("Downloads"))
            return {{*downloads, {}, std::nullopt}};
    }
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
    if (mountinfo.ok())
        skips += Mounts::remoteMountPointsIn(mountinfo.bytes);
    return skips;
}

QString volumeTrashName()
{
    return QStringLiteral(".Trash-%1").arg(::getuid());
}

} // namespace CleanupPlaces
