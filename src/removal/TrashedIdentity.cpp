#include "removal/TrashedIdentity.h"

#include "platform/FileDescriptor.h"
#include "platform/FileStatus.h"
#include "platform/Trash.h"

#include <QFile>

namespace {

QString deletionDateOf(const QString& trashedPath)
{
    const QString infoPath = Trash::infoPathFor(trashedPath);
    QFile info(infoPath);
    if (infoPath.isEmpty() || !FileDescriptor::openInto(info, FileStatus::Links::followed))
        return {};
    const QByteArray key = "DeletionDate=";
    while (!info.atEnd()) {
        const QByteArray line = info.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size()));
    }
    return {};
}

} // namespace

std::optional<TrashedIdentity> TrashedIdentity::of(const QString& trashedPath)
{
    const std::optional<FileStatus> status = FileStatus::of(trashedPath);
    if (!status)
        return std::nullopt;
    return TrashedIdentity{status->device, status->inode, deletionDateOf(trashedPath)};
}
