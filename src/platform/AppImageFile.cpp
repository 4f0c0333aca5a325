/*
 * Recognises an AppImage from its header and reads the application's facts from its payload: name,
 * identifier, version, program and icon. Type-2 payloads are read as squashfs from the offset
 * libappimage reports, and type-1 payloads through libappimage's own reader. Both kinds are
 * wrapped in the same Payload pair of functions, one listing root names and one reading a file
 * with a size cap. factsOf works only through that pair. It takes the first .desktop entry in the
 * root, parses it, and looks for an icon first in .DirIcon and then under the name the entry
 * gives. Every read is bounded in size, in pixels or in entry count.
 */
#include "platform/AppImageFile.h"

#include "platform/DesktopEntry.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/SquashFs.h"
#include "platform/StandardPath.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <appimage/appimage.h>
#include <appimage/core/AppImage.h>
#include <appimage/utils/logging.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace AppImageFile {

namespace {

// A desktop entry larger than this many bytes is not read.
constexpr qint64 maxEntryBytes = 64 * 1024;
constexpr qint64 maxIconBytes = 2 * 1024 * 1024;
// An icon whose header declares a side larger than this is rejected before any pixels are decoded.
constexpr int maxIconPixels = 1024; // a side, before scaling
constexpr int iconSide = 128;
constexpr int maxPayloadEntries = 20000;

// libappimage reports what it cannot read on standard error; here a damaged image is
// an expected input, shown by its file name.
void silenceLibrary()
{
    static std::once_flag once;
    // The callback is installed once per process, and call_once keeps concurrent first calls from
    // racing.
    std::call_once(once, [] { appimage::utils::setLoggerCallback([](const auto&, const auto&) {}); });
}

QImage iconFrom(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the image header, so an oversized icon is refused without decoding it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxIconPixels || size.height() > maxIconPixels)
        return {};
    // Larger icons are decoded straight to at most 128 on a side with the aspect ratio kept, for
    // example 256×128 becomes 128×64.
    if (size.width() > iconSide || size.height() > iconSide)
        reader.setScaledSize(size.scaled(iconSide, iconSide, Qt::KeepAspectRatio));
    return reader.read();
}

// The icon the entry names ("app", or "app.png"), in the payload's root folder.
QImage namedIcon(const Payload& payload, const QString& icon)
{
    // An empty name or a name holding a slash could reach outside the root folder, so neither is
    // looked up.
    if (icon.isEmpty() || icon.contains(u'/'))
        return {};
    // Icon names may hold dots ("org.example.App"), so an extension is tried first.
    for (const QString& candidate : {icon + QStringLiteral(".png"), icon + QStringLiteral(".svg"),
                                     icon + QStringLiteral(".xpm"), icon}) {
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
    // The comparison ignores case, so "Tool.appimage" with suffix ".AppImage" becomes "Tool".
    return fileName.endsWith(suffix, Qt::CaseInsensitive) ? fileName.chopped(suffix.size()) : fileName;
}

// A path inside a type-1 payload as libappimage names it ("./a/b", "/a/b" or "a/b"),
// as a plain relative path.
QString payloadPath(const std::string& name)
{
    QString path = QString::fromStdString(name);
    // Leading "./" and "/" are stripped repeatedly, so "/./a/b" loses "/" and then "./" to become
    // "a/b".
    while (path.startsWith(QLatin1String("./")) || path.startsWith(u'/'))
        path.remove(0, path.startsWith(u'/') ? 1 : 2);
    return path;
}

// A type-1 payload through libappimage's payload reader: a flat list of entries read
// from the start at every pass, so it cannot loop; the bounds are ours. Links are
// not followed: libappimage 1.0.4 gives their targets cut short or as stray bytes.
class Type1Payload
{
public:
    explicit Type1Payload(const QString& path)
        : m_path(QFile::encodeName(path).toStdString())
    {
    }

    // Keeps only names with no slash, the root folder's entries, sorted so that the first .desktop
    // match is the same on every call.
    std::optional<QStringList> rootNames() const
    {
        const std::optional<QHash<QString, Kind>> entries = list();
        if (!entries)
            return std::nullopt;
        QStringList names;
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
            if (!entry.key().isEmpty() && !entry.key().contains(u'/'))
                names.append(entry.key());
        }
        names.sort();
        return names;
    }

    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const
    {
        const std::optional<QHash<QString, Kind>> entries = list();
        // Only an entry listed as a regular file is read; folders, links and missing names give
        // nothing.
        if (!entries || entries->value(path, Kind::UNKNOWN) != Kind::REGULAR)
            return std::nullopt;
        return content(path, maxBytes);
    }

private:
    using Kind = appimage::core::PayloadEntryType;

    // Each call opens the image afresh. Any exception from libappimage becomes "no listing".
    std::optional<QHash<QString, Kind>> list() const
    {
        try {
            const appimage::core::AppImage image(m_path);
            QHash<QString, Kind> entries;
            for (auto item = image.files(); item != item.end(); ++item) {
                // With maxPayloadEntries distinct names already collected, one more entry makes
                // the whole listing fail rather than return a partial one.
                if (entries.size() == maxPayloadEntries)
                    return std::nullopt;
                entries.insert(payloadPath(item.path()), item.type());
            }
            return entries;
        } catch (...) {
            return std::nullopt;
        }
    }

    std::optional<QByteArray> content(const QString& path, qint64 maxBytes) const
    {
        try {
            const appimage::core::AppImage image(m_path);
            int seen = 0;
            // The entry count bounds the scan here as well, because this walk does not go through
            // the listing's check.
            for (auto item = image.files(); item != item.end() && seen < maxPayloadEntries; ++item, ++seen) {
                if (payloadPath(item.path()) != path)
                    continue;
                // One byte more than the limit is read, so a result longer than maxBytes shows the
                // file is too large.
                std::vector<char> buffer(size_t(maxBytes) + 1);
                std::istream& in = item.read();
                in.read(buffer.data(), std::streamsize(buffer.size()));
                const qint64 got = qint64(in.gcount());
                if (got > maxBytes)
                    return std::nullopt;
                return QByteArray(buffer.data(), got);
            }
        } catch (...) {
        }
        return std::nullopt;
    }

    std::string m_path;
};

std::optional<Payload> type1Payload(const QString& path)
{
    // Both functions share one reader, and any copy of the Payload keeps it alive.
    auto reader = std::make_shared<Type1Payload>(path);
    return Payload{[reader] { return reader->rootNames(); },
                   [reader](const QString& file, qint64 maxBytes) { return reader->readFile(file, maxBytes); }};
}

// Where the squashfs of a type-2 image begins: the end of its ELF part.
qint64 payloadOffset(const QString& path)
{
    silenceLibrary();
    try {
        // A libappimage exception is reported as -1.
        return qint64(appimage_get_payload_offset(QFile::encodeName(path).constData()));
    } catch (...) {
        return -1;
    }
}

} // namespace

// Reads 11 header bytes without following links. The ELF magic must be at the start, "AI" at bytes
// 8 and 9, and byte 10 gives the type. A 10 there that is neither 1 nor 2 gives 0.
int typeOf(const QString& path)
{
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::notFollowed))
        return 0;
    const QByteArray head = file.read(11);
    if (head.size() != 11 || !head.startsWith("\x7f" "ELF") || head.mid(8, 2) != "AI")
        return 0;
    const int type = head[10];
    return type == 1 || type == 2 ? type : 0;
}

Facts factsOf(const Payload& payload, const QString& fallbackName)
{
    Facts facts;
    facts.name = fallbackName;
    // An unreadable listing is treated as an empty one, so the facts keep the fallback name.
    const QStringList names = payload.rootNames().value_or(QStringList());
    const auto desktop = std::find_if(names.begin(), names.end(), [](const QString& name) {
        // A name longer than 8 characters is required, so a file named just ".desktop" is passed
        // over.
        return name.size() > 8 && name.endsWith(QLatin1String(".desktop"));
    });
    if (desktop == names.end())
        return facts;
    const std::optional<QByteArray> text = payload.readFile(*desktop, maxEntryBytes);
    if (!text)
        return facts;
    const DesktopEntry::Entry entry = DesktopEntry::parse(*text);
    // The entry's file name without its suffix, e.g. "org.example.App.desktop" gives
    // "org.example.App".
    facts.identifier = withoutSuffix(*desktop, QStringLiteral(".desktop"));
    // A Name that is blank after trimming leaves the fallback name in place.
    if (entry.name && !entry.name->trimmed().isEmpty())
        facts.name = entry.name->trimmed();
    facts.version = entry.appImageVersion.value_or(QString()).trimmed();
    // Only the file name of the entry's program is kept, e.g. an Exec naming /usr/bin/tool gives
    // "tool".
    facts.program = QFileInfo(DesktopEntry::programOf(entry.exec.value_or(QString()))).fileName();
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
    // The opened image moves into shared storage so that both functions read through the same
    // SquashFs.
    auto reader = std::make_shared<SquashFs>(std::move(*image));
    return Payload{[reader] { return reader->rootNames(); },
                   [reader](const QString& file, qint64 maxBytes) { return reader->readFile(file, maxBytes); }};
}

std::optional<Facts> read(const QString& path)
{
    const int type = typeOf(path);
    if (type == 0)
        return std::nullopt;
    // E.g. "Tool.AppImage" gives the fallback name "Tool".
    const QString fallbackName = withoutSuffix(QFileInfo(path).fileName(), QStringLiteral(".AppImage"));
    Facts facts;
    if (type == 2) {
        QFile file(path);
        const std::optional<Payload> payload =
            FileDescriptor::openInto(file, FileStatus::Links::notFollowed) ? squashPayload(file, payloadOffset(path))
                                                                           : std::nullopt;
        // If the file cannot be opened or its squashfs cannot be read, the facts hold only the
        // fallback name; the type set below is still filled in.
        facts = payload ? factsOf(*payload, fallbackName) : Facts{0, fallbackName, {}, {}, {}, {}};
    } else {
        // type1Payload always returns a payload, so dereferencing it here is valid.
        facts = factsOf(*type1Payload(path), fallbackName);
    }
    facts.type = type;
    return facts;
}

std::optional<Facts> readOther(const QString& path)
{
    // The running program's own image is skipped by its path, and also by its identifier when
    // another copy carries it.
    if (standardizedPath(path) == Paths::ownAppImage())
        return std::nullopt;
    std::optional<Facts> facts = read(path);
    if (facts && !facts->identifier.isEmpty() && facts->identifier == Paths::ownBundleID())
        return std::nullopt;
    return facts;
}

QString integrationId(const QString& path)
{
    silenceLibrary();
    // libappimage returns a malloc'd string or null; it is freed here after copying, and null
    // gives an empty id.
    char* md5 = appimage_get_md5(QFile::encodeName(path).constData());
    const QString id = md5 ? QString::fromLatin1(md5) : QString();
    std::free(md5);
    return id;
}

} // namespace AppImageFile
