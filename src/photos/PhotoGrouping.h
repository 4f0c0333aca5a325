#pragma once

#include "photos/AnalyzedPhoto.h"
#include "photos/PhotoGroup.h"
#include "photos/PhotoVerdicts.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QThreadPool;

// Joins look-alike photos into groups, one keeper each.
namespace PhotoGrouping {

// From this many photos on, only photos taken within `window` seconds of each
// other are compared directly (chains still join across it).
inline constexpr qsizetype windowFrom = 1500;
inline constexpr qint64 windowSeconds = 172'800;

// A photo is compared in detail with at most this many of its nearest candidates
// (nearestFew); the calibration's groups are those of every pair compared.
inline constexpr int comparedNearest = 4;

// Groups of photos that `candidates` proposes at `threshold` (transitively), most
// reclaimable bytes first; each group's keeper first and every other photo ticked.
// With `verdicts`, only the pairs compared in detail (`nearestFew`) that were found
// to show the same thing join; without, every pair proposed.
QList<PhotoGroup> group(const QList<AnalyzedPhoto>& photos, float threshold, QThreadPool& walks,
                        const PhotoVerdicts* verdicts = nullptr, int nearest = comparedNearest);

// The photos grouping compares: the same directory entry reached by two paths once,
// ordered by date, then path, so that the result does not depend on the order they
// come in.
QList<AnalyzedPhoto> ordered(const QList<AnalyzedPhoto>& photos);

// A pair of `ordered` photos (indices, the earlier first) that may show the same
// thing, and how near they lie: the distance of the print that proposed them as a
// share of that print's limit, the least where several did.
struct Candidate
{
    int first = 0;
    int second = 0;
    float nearness = 0;
};

// The pairs of `ordered` photos that may show the same thing, each photo compared
// with the later ones (from `windowFrom` photos on, only with those taken within
// `windowSeconds`); in order. A pair is proposed
// - at every threshold, when their feature vectors lie closer than `threshold`, or
//   both are pages whose layout prints agree (PagePrint::sameLimit): a page cropped
//   to its text, which the feature print sees far from the whole page;
// - from the normal threshold on (normal and loose), also when the page found in
//   one (PhotographedPage) lies nearest the page found in the other, within
//   PhotographedPage::alikeLimit: a phone photo of a page beside its scan, which
//   the feature print puts 0.6 to 1.3 away. Only the nearest, so a photo meets
//   its own page rather than every page of its layout. At the strict threshold a
//   photo of a page is no copy of it.
std::vector<Candidate> candidates(const QList<AnalyzedPhoto>& ordered, float threshold, QThreadPool& walks);

// The candidates compared in detail: each photo's `nearest` nearest (equally near
// ones in order), in order. A pair beyond both photos' nearest joins only through a
// chain of nearer pairs, so a cluster of look-alikes costs in proportion to its
// photos, not to its pairs.
std::vector<Candidate> nearestFew(const std::vector<Candidate>& candidates, qsizetype photos,
                                  int nearest = comparedNearest);

// The photos with each directory entry once (the first met).
QList<AnalyzedPhoto> withoutSameEntries(const QList<AnalyzedPhoto>& photos);

// The best photo: the larger pixel area, then the larger file, then the newer;
// on a full tie the first. Nothing for no photos.
std::optional<PhotoItem> pickKeeper(const QList<PhotoItem>& photos);

// Why `photo` is proposed for removal while `keeper` stays.
QString reason(const PhotoItem& photo, const PhotoItem& keeper);

} // namespace PhotoGrouping
