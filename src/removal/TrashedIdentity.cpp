/*
 * Builds a TrashedIdentity from the trashed item's file status and the DeletionDate line of its
 * Trash info file. When nothing is at the path there is no identity at all.
 */
#include "removal/TrashedIdentity.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/FileStatus.h"
#include "platform/files/FileSystemId.h"
#include "platform/files/Trash.h"

#include <QList>

namespace {

QString deletionDateOf(const QString& trashedPath)
{
    const QString infoPath = Trash::infoPathFor(trashedPath);
    // With no info path the date stays empty, so this item then equals only another identity whose
    // date is empty too.
    if (infoPath.isEmpty())
        return {};
    const BoundedRead::Result info = BoundedRead::read(infoPath, BoundedRead::Kind::settings);
    const QByteArray key = "DeletionDate=";
    // Lines are trimmed before matching, so leading spaces or a trailing carriage return do not
    // hide the key. The first matching line wins.
    for (const QByteArray& raw : info.bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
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
    return TrashedIdentity{status->device, status->inode, deletionDateOf(trashedPath), FileSystemId::of(trashedPath)};
}
