/*
 * Sorts file names into the large-file list's kinds by their extension alone. The lower-cased
 * extension becomes a type through one shared type database that matches by name only. That type,
 * and every ancestor it has, is then tested against the video, audio and image prefixes and
 * against fixed sets of disk-image and archive types. rawValue and fromRawValue convert between
 * kinds and their stored texts, searching the list that allCases builds once.
 */
#include "util/FileKind.h"

#include "platform/places/CleanupPlaces.h"
#include "util/EnumKeys.h"
#include "util/FileExtension.h"

#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

namespace {

// A type counts when its own name or any of its ancestors' names is in the set, so a type that
// only inherits from a listed one still matches.
bool isAnyOf(const QMimeType& type, const QSet<QString>& names)
{
    if (names.contains(type.name()))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString& a) { return names.contains(a); });
}

// Same test as isAnyOf, but by prefix, so any "video/…" type or descendant of one counts.
bool isOfMedia(const QMimeType& type, QLatin1String prefix)
{
    if (type.name().startsWith(prefix))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString& a) { return a.startsWith(prefix); });
}

const QSet<QString>& diskImageTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("application/x-apple-diskimage"),
        QStringLiteral("application/x-raw-disk-image"),
        QStringLiteral("application/x-cd-image"),
    };
    return types;
}

// Installers and disk images whatever the type database says of them.
const QSet<QString>& installerExtensions()
{
    // Built once, on first use, as the union of these four and the set that CleanupPlaces gives.
    static const QSet<QString> extensions = QSet<QString>{
        QStringLiteral("dmg"), QStringLiteral("iso"), QStringLiteral("pkg"), QStringLiteral("xip"),
    } + CleanupPlaces::diskImageExtensions();
    return extensions;
}

const QSet<QString>& archiveTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("application/zip"),          QStringLiteral("application/x-tar"),
        QStringLiteral("application/gzip"),         QStringLiteral("application/x-bzip"),
        QStringLiteral("application/x-bzip2"),      QStringLiteral("application/x-xz"),
        QStringLiteral("application/x-lzma"),       QStringLiteral("application/x-lzip"),
        QStringLiteral("application/zstd"),         QStringLiteral("application/x-compress"),
        QStringLiteral("application/x-7z-compressed"), QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-rar"),        QStringLiteral("application/x-cpio"),
        QStringLiteral("application/x-archive"),    QStringLiteral("application/x-xar"),
    };
    return types;
}

} // namespace

const QList<FileKind>& FileKind::allCases()
{
    static const QList<FileKind> cases = EnumKeys::values<Case, FileKind>();
    return cases;
}

QString FileKind::rawValue() const
{
    switch (m_case) {
    case all: return QStringLiteral("All");
    case video: return QStringLiteral("Videos");
    case audio: return QStringLiteral("Audio");
    case image: return QStringLiteral("Images");
    case archive: return QStringLiteral("Archives");
    case diskImage: return QStringLiteral("Installers");
    case other: return QStringLiteral("Other");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<FileKind> FileKind::fromRawValue(const QString& raw)
{
    // A linear search with an exact, case-sensitive comparison, so "videos" finds nothing.
    for (const FileKind kind : allCases()) {
        if (kind.rawValue() == raw)
            return kind;
    }
    return std::nullopt;
}

QMimeType FileKind::typeOfExtension(const QString& extension)
{
    static const QMimeDatabase database;
    // Only the made-up name "file.<extension>" is matched, so no file is read; an extension the
    // database does not know gives its default type.
    return database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
}

bool FileKind::isImageType(const QMimeType& type)
{
    return isOfMedia(type, QLatin1String("image/"));
}

FileKind FileKind::ofFileName(const QString& name)
{
    const QString extension = lowerExtension(name);
    if (extension.isEmpty())
        return other;
    const QMimeType type = typeOfExtension(extension);
    // An unknown or default type takes no part in the tests below; only the installer extensions
    // can still mark such a file.
    const bool known = type.isValid() && !type.isDefault();
    // The order decides ties: a type under two families takes the first one tested. For
    // "Photo.JPG", lowerExtension gives "jpg", and its type passes neither the video nor the audio
    // test but passes the "image/" test, so the result is image.
    if (known && isOfMedia(type, QLatin1String("video/")))
        return video;
    if (known && isOfMedia(type, QLatin1String("audio/")))
        return audio;
    if (known && isImageType(type))
        return image;
    // The extension set is tested even when the type is unknown, so "dmg" is an installer whatever
    // the database says of it.
    if ((known && isAnyOf(type, diskImageTypes())) || installerExtensions().contains(extension))
        return diskImage;
    if (known && isAnyOf(type, archiveTypes()))
        return archive;
    return other;
}

#include "moc_FileKind.cpp"
