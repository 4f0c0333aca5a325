#include "removal/TrashedIdentity.h"

#include "platform/Trash.h"

#include <QFile>

#include <sys/stat.h>

namespace {

QString deletionDateOf(const QString& trashedPath)
{
    const QString infoPath = Trash::infoPathFor(trashedPath);
    QFile info(infoPath);
    if (infoPath.isEmpty() || !info.open(QIODevice::ReadOnly))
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
    struct stat st;
    if (trashedPath.isEmpty() || ::lstat(QFile::encodeName(trashedPath).constData(), &st) != 0)
        return std::nullopt;
    return TrashedIdentity{quint64(st.st_dev), quint64(st.st_ino), deletionDateOf(trashedPath)};
}
