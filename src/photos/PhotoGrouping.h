#pragma once

#include "photos/AnalyzedPhoto.h"
#include "photos/PhotoGroup.h"

#include <QList>
#include <QString>

#include <optional>

class QThreadPool;

// Joins look-alike photos into groups, one keeper each.
namespace PhotoGrouping {

// From this many photos on, only photos taken within `window` seconds of each
// other are compared directly (chains still join across it).
inline constexpr qsizetype windowFrom = 1500;
inline constexpr qint64 windowSeconds = 172'800;

// Groups of photos whose vectors lie closer than `threshold` (transitively),
// pictures of pages only with pages whose layout prints agree (see PagePrint),
// most reclaimable bytes first; each group's keeper first and every other photo
// ticked. The same directory entry reached by two paths counts once, and photos
// are ordered by date, then path, so that the result does not depend on the
// order they come in.
QList<PhotoGroup> group(const QList<AnalyzedPhoto>& photos, float threshold, QThreadPool& walks);

// The photos with each directory entry once (the first met).
QList<AnalyzedPhoto> withoutSameEntries(const QList<AnalyzedPhoto>& photos);

// The best photo: the larger pixel area, then the larger file, then the newer;
// on a full tie the first. Nothing for no photos.
std::optional<PhotoItem> pickKeeper(const QList<PhotoItem>& photos);

// Why `photo` is proposed for removal while `keeper` stays.
QString reason(const PhotoItem& photo, const PhotoItem& keeper);

} // namespace PhotoGrouping
