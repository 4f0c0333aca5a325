/*
 * Reads small attribute files under a root folder as trimmed text, as a 64-bit integer parsed from
 * that text, or as a name-sorted list of folder entries. An unreadable, empty or blank file yields
 * nothing, and the integer read inherits that and the size cap.
 */
#include "platform/SysFiles.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>

namespace SysFiles {

namespace {

// Attribute files are a page at most; /proc/cpuinfo grows with the processors.
constexpr qint64 readLimit = 1 << 20;

QString joined(const QString& root, const QString& relative)
{
    // A root of "/" plus "sys/class/thermal/" gives "//sys/class/thermal/", which cleanPath folds
    // to "/sys/class/thermal".
    return QDir::cleanPath(root + u'/' + relative);
}

} // namespace

std::optional<QString> text(const QString& root, const QString& relative)
{
    QFile file(joined(root, relative));
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return std::nullopt;
    QByteArray bytes = file.read(readLimit);
    // Device-tree strings end in a NUL.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    const QString content = QString::fromUtf8(bytes).trimmed();
    if (content.isEmpty())
        return std::nullopt;
    return content;
}

std::optional<qint64> integer(const QString& root, const QString& relative)
{
    const std::optional<QString> content = text(root, relative);
    if (!content)
        return std::nullopt;
    bool ok = false;
    const qint64 value = content->toLongLong(&ok);
    // Text such as "42 C" fails the whole parse and yields nothing.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList entries(const QString& root, const QString& relative)
{
    return QDir(joined(root, relative))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace SysFiles
