/*
 * Reads an AppImage's facts without running it. typeOf checks the header bytes, and read then
 * picks a payload reader by type: the squashfs that starts where the ELF part ends for type 2, or
 * the separately loaded module for type 1. factsOf then draws the name, identifier, version,
 * program and icon from the first root name ending in ".desktop". Every payload read goes through
 * the two functions of Payload with a byte cap, so the same code serves both types. readOther
 * turns away the program's own image, and integrationId derives the hashed name that desktop
 * integration uses.
 */
#include "platform/formats/AppImageFile.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"
#include "platform/formats/AppImageType1.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/ElfLength.h"
#include "platform/formats/PictureReader.h"
#include "platform/formats/SquashFs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace AppImageFile {

namespace {

// Caps on what is read from a payload: 64 KiB for a desktop entry, 2 MiB for an icon file.
constexpr qint64 maxEntryBytes = 64 * 1024;
constexpr qint64 maxIconBytes = 2 * 1024 * 1024;
// A picture is decoded only when its larger side is at most 1024 pixels; it is then fitted into a
// 128 by 128 square.
constexpr int maxIconPixels = 1024; // a side, before scaling
constexpr int iconSide = 128;

// Callers treat a null result as "no icon" and move on.
QImage iconFrom(const QByteArray& bytes)
{
    PictureReader::Options options;
    options.use = PictureReader::Use::icon;
    options.largestSide = maxIconPixels;
    return PictureReader(bytes, options).readWithin(QSize(iconSide, iconSide));
}

// The icon the entry names ("app", or "app.png"), in the payload's root folder.
QImage namedIcon(const Payload& payload, const QString& icon)
{
    // Empty names and names with a slash are refused, so only the payload's root folder is
    // searched.
    if (icon.isEmpty() || icon.contains(u'/'))
        return {};
    // Icon names may hold dots ("org.example.App"), so an extension is tried first.
    for (const QString& candidate : {icon + QStringLiteral(".png"), icon + QStringLiteral(".svg"),
                                     icon + QStringLiteral(".xpm"), icon}) {
        // A candidate that is missing, too large or undecodable falls through to the next one. For
        // "app" the order is app.png, app.svg, app.xpm, then "app" itself.
        if (const std::optional<QByteArray> bytes = payload.readFile(candidate, maxIconBytes)) {
            const QImage image = iconFrom(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    return {};
}

QString withoutSuffix(const QString& fileName, const QString& suffix)
{
    // Case-insensitive, so "Tool.APPIMAGE" becomes "Tool"; a name without the suffix comes back
    // unchanged.
    return fileName.endsWith(suffix, Qt::CaseInsensitive) ? fileName.chopped(suffix.size()) : fileName;
}

} // namespace

int typeOf(const QString& path)
{
    QFile file(path);
    // A link, or a file that cannot be opened, gives 0.
    if (!FileDescriptor::openInto(file, FileStatus::Links::notFollowed))
        return 0;
    const QByteArray head = file.read(11);
    // Bytes 0 to 3 must be the ELF magic, bytes 8 and 9 "AI", and byte 10 the type, so a file
    // shorter than 11 bytes is no AppImage.
    if (head.size() != 11 || !head.startsWith("\x7f" "ELF") || head.mid(8, 2) != "AI")
        return 0;
    const int type = head[10];
    return type == 1 || type == 2 ? type : 0;
}

Facts factsOf(const Payload& payload, const QString& fallbackName)
{
    Facts facts;
    facts.name = fallbackName;
    // An unreadable root listing reads as empty, which leaves only the fallback name.
    const QStringList names = payload.rootNames().value_or(QStringList());
    const auto desktop = std::find_if(names.begin(), names.end(), [](const QString& name) {
        // More than 8 characters means at least one character comes before ".desktop". This match
        // is case-sensitive, unlike withoutSuffix.
        return name.size() > 8 && name.endsWith(QLatin1String(".desktop"));
    });
    if (desktop == names.end())
        return facts;
    const std::optional<QByteArray> text = payload.readFile(*desktop, maxEntryBytes);
    // An entry that is missing, too large or unreadable leaves the fallback name and no
    // identifier.
    if (!text)
        return facts;
    const DesktopEntry::Entry entry = DesktopEntry::parse(*text);
    facts.identifier = withoutSuffix(*desktop, QStringLiteral(".desktop"));
    if (entry.name && !entry.name->trimmed().isEmpty())
        facts.name = entry.name->trimmed();
    facts.version = entry.appImageVersion.value_or(QString()).trimmed();
    // Only the last path component of the Exec program is kept.
    facts.program = QFileInfo(DesktopEntry::programOf(entry.exec.value_or(QString()))).fileName();
    // .DirIcon comes first; the icon that the entry names is tried only when .DirIcon is missing
    // or does not decode.
    if (const std::optional<QByteArray> dirIcon = payload.readFile(QStringLiteral(".DirIcon"), maxIconBytes))
        facts.icon = iconFrom(*dirIcon);
    if (facts.icon.isNull())
        facts.icon = namedIcon(payload, entry.icon.value_or(QString()).trimmed());
    return facts;
}

std::optional<Payload> squashPayload(QIODevice& device, qint64 offset)
{
    std::optional<SquashFs> image = SquashFs::open(device, offset);
    if (!image)
        return std::nullopt;
    // Shared, so that every copy of the two lambdas uses one reader, which lives as long as the
    // last copy.
    auto reader = std::make_shared<SquashFs>(std::move(*image));
    return Payload{[reader] { return reader->rootNames(); },
                   [reader](const QString& file, qint64 maxBytes) { return reader->readFile(file, maxBytes); }};
}

std::optional<Facts> read(const QString& path)
{
    const int type = typeOf(path);
    if (type == 0)
        return std::nullopt;
    const QString fallbackName = withoutSuffix(QFileInfo(path).fileName(), QStringLiteral(".AppImage"));
    Facts facts;
    if (type == 2) {
        QFile file(path);
        std::optional<Payload> payload;
        // `file` ends with this block, so the payload that refers to it is used only inside it, by
        // factsOf.
        if (FileDescriptor::openInto(file, FileStatus::Links::notFollowed)) {
            if (const std::optional<qint64> offset = ElfLength::of(file))
                payload = squashPayload(file, *offset);
        }
        // A payload that cannot be opened still yields facts: the fallback name and nothing else.
        facts = payload ? factsOf(*payload, fallbackName) : Facts{0, fallbackName, {}, {}, {}, {}};
    } else {
        const AppImageType1::Opened opened = AppImageType1::open(path);
        facts = opened.payload ? factsOf(*opened.payload, fallbackName) : Facts{0, fallbackName, {}, {}, {}, {}};
    }
    // Set last, because every branch above leaves the type at 0.
    facts.type = type;
    return facts;
}

std::optional<Facts> readOther(const QString& path)
{
    // The identifier check below also catches a copy of the own image kept at another path.
    if (standardizedPath(path) == Paths::ownAppImage())
        return std::nullopt;
    std::optional<Facts> facts = read(path);
    if (facts && !facts->identifier.isEmpty() && facts->identifier == Paths::ownBundleID())
        return std::nullopt;
    return facts;
}

QString integrationId(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The path as given, made absolute but neither cleaned nor resolved, as the
    // integration tools name it.
    QByteArray absolute = QFile::encodeName(path);
    // A relative path is joined to the current folder without cleaning, so "./a" and "a" hash
    // differently.
    if (!absolute.startsWith('/'))
        absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
    return QString::fromLatin1(QCryptographicHash::hash("file://" + absolute, QCryptographicHash::Md5).toHex());
}

} // namespace AppImageFile
