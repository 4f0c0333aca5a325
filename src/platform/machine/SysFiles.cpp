#include "platform/machine/SysFiles.h"

#include "platform/files/BoundedRead.h"

#include <QDir>

namespace SysFiles {

namespace {

QString joined(const QString& root, const QString& relative)
{
    return QDir::cleanPath(root + u'/' + relative);
}

} // namespace

std::optional<QString> text(const QString& root, const QString& relative)
{
    // Through the bounded read, whose buffer grows from the file's size (a page for an
    // attribute file): a buffer of the whole limit made for every attribute read is what
    // a reading of many of them costs most.
    const BoundedRead::Result read = BoundedRead::read(joined(root, relative), BoundedRead::Kind::kernelTable);
    if (!read.ok())
        return std::nullopt;
    QByteArray bytes = read.bytes;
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
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList entries(const QString& root, const QString& relative)
{
    return QDir(joined(root, relative))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace SysFiles
