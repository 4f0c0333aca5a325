/*
 * Finds the image files of an application's icon: an absolute path is accepted if it is an image
 * file of a readable type, tried in its sysroot form first; a theme name is looked up in each data
 * folder's hicolor theme, sizes in sharpest-first order, and then in each folder's pixmaps. The
 * desktop entry functions read the entry's icon name and pass it to filesOf.
 */
#include "platform/desktop/AppIcon.h"

#include "platform/files/Paths.h"
#include "platform/formats/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace AppIcon {

namespace {

// The theme's sizes, the sharpest first ("scalable" after the large bitmaps, which
// need no vector renderer).
const char* const themeSizes[] = {"256x256", "512x512", "192x192", "128x128", "96x96", "64x64", "48x48",
                                  "scalable", "32x32", "24x24", "22x22", "16x16"};

// Keeps the fixed order png, svg, xpm but drops any the loaded image plugins cannot read, so
// without an SVG plugin no .svg path is tried or accepted.
QStringList extensions()
{
    QStringList found;
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const char* extension : {"png", "svg", "xpm"}) {
        if (readable.contains(QByteArray(extension)))
            found.append(QString::fromLatin1(extension));
    }
    return found;
}

QStringList dataFolders()
{
    QStringList folders{Paths::dataHome(), Paths::dataHome() + QStringLiteral("/flatpak/exports/share")};
    folders.append(Paths::systemDataFolders());
    folders.append(Paths::underSysroot(QStringLiteral("/var/lib/flatpak/exports/share")));
    // removeDuplicates keeps the first occurrence, so a folder listed twice keeps its earlier,
    // higher-priority place.
    folders.removeDuplicates();
    return folders;
}

// Where an icon named `name` may be, in the order they are tried.
QStringList candidates(const QString& name)
{
    const QStringList types = extensions();
    const QStringList folders = dataFolders();
    QStringList paths;
    for (const QString& folder : folders) {
        for (const char* size : themeSizes) {
            for (const QString& type : types)
                paths.append(folder + QStringLiteral("/icons/hicolor/") + QLatin1String(size) + QStringLiteral("/apps/")
                             + name + u'.' + type);
        }
    }
    // Pixmaps come only after every folder's theme sizes, so a 16x16 theme icon in the last folder
    // still beats any pixmap.
    for (const QString& folder : folders) {
        for (const QString& type : types)
            paths.append(folder + QStringLiteral("/pixmaps/") + name + u'.' + type);
    }
    return paths;
}

bool isImageFile(const QString& path)
{
    return QFileInfo(path).isFile() && extensions().contains(QFileInfo(path).suffix().toLower());
}

} // namespace

std::optional<QString> fileOf(const QString& icon)
{
    if (QDir::isAbsolutePath(icon)) {
        for (const QString& path : {Paths::underSysroot(icon), icon}) {
            if (isImageFile(path))
                return path;
        }
        return std::nullopt;
    }
    // A theme name is one plain file name: nothing that climbs or leaves its folder.
    if (icon.isEmpty() || icon.contains(u'/') || icon.startsWith(u'.'))
        return std::nullopt;
    // The first found is the sharpest size in the earliest folder, by the order candidates builds.
    const QStringList found = filesOf(icon);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QStringList filesOf(const QString& icon)
{
    // An absolute path goes through fileOf, which handles it without calling back here, so the two
    // functions never recurse into each other.
    if (QDir::isAbsolutePath(icon)) {
        const std::optional<QString> file = fileOf(icon);
        return file ? QStringList{*file} : QStringList();
    }
    if (icon.isEmpty() || icon.contains(u'/') || icon.startsWith(u'.'))
        return {};
    QStringList found;
    for (const QString& path : candidates(icon)) {
        if (QFileInfo(path).isFile())
            found.append(path);
    }
    return found;
}

std::optional<QString> ofDesktopEntry(const QString& path)
{
    const QStringList found = filesOfDesktopEntry(path);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QStringList filesOfDesktopEntry(const QString& path)
{
    const std::optional<DesktopEntry::Entry> entry = DesktopEntry::read(path);
    if (!entry || !entry->icon)
        return {};
    return filesOf(*entry->icon);
}

} // namespace AppIcon
