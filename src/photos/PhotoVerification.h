#pragma once

#include "photos/AnalyzedPhoto.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoVerdicts.h"

#include <QList>
#include <QString>

#include <stop_token>

class QThreadPool;

// The feature print only proposes: every pair of photos it puts within the loosest
// threshold is compared in detail (PictureAgreement), each picture of such a pair
// decoded a second time at the detail size, and only pairs that show the same thing
// may join. Every strictness then groups from the same verdicts. A photo's keypoints
// are found once however many pairs it is in, and its grey picture is decoded again
// only for the few pairs that its keypoints do not settle.
namespace PhotoVerification {

struct Checked
{
    PhotoVerdicts verdicts;
    QString error; // why pairs could not be compared, in one line; empty when they were
};

// The verdicts of the candidate pairs of `photos` that `known` lacks, added to it;
// on up to one thread per core, each holding a few grey pictures at a time, decoded
// within `budget`, and the keypoints of a photo kept until the last of its pairs is
// settled. "Comparing k of n look-alike pairs" as it goes. A stop ends it early with
// what it has, and no verdict of a pair it broke off.
Checked check(const QList<AnalyzedPhoto>& photos, PhotoVerdicts known, const PhotoAnalysis::Progress& progress,
              QThreadPool& walks, DecodingBudget& budget, std::stop_token stop = {});

} // namespace PhotoVerification
