#include "privacy/ThumbnailCache.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileRemoval.h"
#include "platform/files/RealPath.h"
#include "platform/places/BrowserPlaces.h"
#include "removal/Exclusions.h"
#include "util/Text.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace ThumbnailCache {

namespace {

const QString kQlmanage = QStringLiteral("/usr/bin/qlmanage");
const QString kDone = PlatformWords::thumbnailCacheWasReset();
const QString kEmptied =
    QStringLiteral("Thumbnail cache emptied for good. Thumbnails will be made again as you browse.");

// Deletes what the thumbnail folder holds, never following a link (nor reaching out
// of the home folder through a linked folder above it): the folder itself stays, an
// excluded entry stays, and each failure is named.
QStringList clearThumbnails(const Exclusions& exclusions)
{
    const QString folder = BrowserPlaces::thumbnailCache();
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || !RealPath::isInsideHome(folder))
        return {};
    QStringList failed;
    for (const QString& name : FS::childNames(folder)) {
        const QString path = folder + u'/' + name;
        if (exclusions.isExcluded(path)) {
            failed.append(name + QStringLiteral(" (excluded)"));
            continue;
        }
        if (const int error = FileRemoval::removePermanently(path); error != 0)
            failed.append(name + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + u')');
    }
    return failed;
}

// The reset runs the Quick Look tool where it is there; otherwise it empties the
// desktop's thumbnail folder for good.
bool resetRunsTool()
{
    return PrivacyTools::exists(kQlmanage);
}

} // namespace

QString quickLookFolder()
{
    QDir temporary(QDir::tempPath());
    temporary.cdUp();
    return QDir::cleanPath(temporary.path() + QStringLiteral("/C/com.apple.QuickLook.thumbnailcache"));
}

qint64 size()
{
    return DirWalk::allocatedSize(quickLookFolder()) + DirWalk::allocatedSize(BrowserPlaces::thumbnailCache());
}

QString confirmation()
{
    if (resetRunsTool())
        return PlatformWords::thumbnailToolRun();
    return QStringLiteral("Brimstack will empty the thumbnail cache folder, ") + prettyPath(BrowserPlaces::thumbnailCache())
           + QStringLiteral(", for good: the thumbnails do not go to the Trash and cannot be restored. They are made "
                            "again as you browse files. Your files are not touched.");
}

QString reset(const Exclusions& exclusions, const PrivacyTools::Runner& run)
{
    if (resetRunsTool()) {
        const PrivacyTools::Output output = run(kQlmanage, {QStringLiteral("-r"), QStringLiteral("cache")});
        return output.status == 0 ? kDone : QStringLiteral("qlmanage failed: ") + output.text;
    }
    const QStringList failed = clearThumbnails(exclusions);
    if (failed.isEmpty())
        return kEmptied;
    return QStringLiteral("The thumbnail cache was emptied in part. Could not delete: ")
           + failed.join(QStringLiteral(", ")) + u'.';
}

} // namespace ThumbnailCache
