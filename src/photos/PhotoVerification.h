#pragma once

#include "photos/AnalyzedPhoto.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoGrouping.h"
#include "photos/PhotoVerdicts.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

class KeptPictures;
class QThreadPool;

// The feature print only proposes: the pairs of photos it proposes are compared in
// detail (PictureAgreement), each picture decoded a second time at the detail size,
// and only pairs that show the same thing may join. The cost follows the photos,
// not their pairs:
// - each photo is compared with its few nearest candidates only
//   (PhotoGrouping::nearestFew);
// - a pair whose photos are already joined, by pairs found the same, is not compared;
// - a photo's keypoints are found once however many pairs it is in, and its grey
//   picture decoded once while its pairs are compared, held in one cache shared by
//   the threads; not at all where the analysis kept it (KeptPictures).
namespace PhotoVerification {

struct Checked
{
    PhotoVerdicts verdicts;
    QString error; // why pairs could not be compared, in one line; empty when they were
};

// The grey picture a photo is compared by, decoded from its file at the detail size
// within `budget`; null when it cannot be decoded or the stop came first.
QImage greyOf(const AnalyzedPhoto& photo, DecodingBudget& budget, std::stop_token stop);

struct Options
{
    int nearest = PhotoGrouping::comparedNearest;
    // The grey pictures the check decodes and holds at once, in bytes (one of 1000 ×
    // 750 pixels is 750 kB), less what the analysis kept but never under two pictures
    // a thread: beyond the pictures the first round still needs, the walk's order
    // keeps those few at hand; a photo whose picture was let go before a pair needs it
    // is decoded again.
    qsizetype pictureBudget = 64'000'000;
    // How a grey picture is made; greyOf within the check's budget when empty.
    std::function<QImage(const AnalyzedPhoto&)> decode;
    // The grey pictures the analysis kept, taken instead of decoding them again.
    const KeptPictures* kept = nullptr;
};

// The verdicts the groups at `threshold` need that `known` lacks, added to it, on up
// to one thread per core. The photos of each cluster of candidates are taken in the
// order a walk from nearest to nearest reaches them: first each is compared with the
// photo it was reached from, then the pairs left, nearest first, unless their photos
// were joined meanwhile. "Comparing k of n look-alike pairs" as it goes, n fixed
// at the start and a pair not compared counted as done. A stop ends it early with
// what it has, and no verdict of a pair it broke off. Pictures are decoded within
// `budget`.
Checked check(const QList<AnalyzedPhoto>& photos, PhotoVerdicts known, float threshold,
              const PhotoAnalysis::Progress& progress, QThreadPool& walks, DecodingBudget& budget,
              std::stop_token stop = {}, const Options& options = {});

} // namespace PhotoVerification
