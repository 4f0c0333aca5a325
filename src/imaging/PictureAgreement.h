#pragma once

#include "imaging/PictureAlignment.h"

#include <QImage>

// Whether two pictures show the same thing, not only the same kind of thing: a
// rescan of a page or a phone photo of it, a resized copy of a screenshot, the next
// frame of a burst, but not another letter under the same letterhead, another
// listing in the same terminal or another scene of the same colours.
//
// Each picture is kept as a small grey detail picture, at a size where text still
// shows, with its keypoints. The second is carried onto the first (or the first onto
// the second, whichever covers more of the other) by the homography their keypoints
// agree on, which must rest on enough matches spread over the picture. Both are then
// flattened, each pixel less the mean of its neighbourhood, so that a shadow, warm
// light or another exposure counts for nothing, and compared tile by tile.
// - Text and line work (pages, forms, screens): most of the picture is paper or
//   background with sharp marks on it. Every tile that holds marks must agree: one
//   other line of text is another document.
// - Photographs: most of the tiles with detail must agree, so a burst whose subject
//   moved between frames is still one scene.
// Pictures too plain to hold keypoints (gradients, flat icons) of one shape are
// compared where they lie, tile by tile, in their tones as well. Any thread.
namespace PictureAgreement {

// The longer side of the detail picture.
inline constexpr int detailSide = 1024;

struct Detail
{
    QImage grey; // 8-bit, the longer side at most detailSide; may be let go (see match)
    PictureAlignment::Keypoints keypoints;
    double scale = 1; // detail pixels to a pixel of the picture it was made from
    QSize size;       // of grey, kept when grey is let go
    bool background = false; // most of grey is one tone with marks on it, as paper is
    // The picture shows a page of paper, found by its maker, in shadow or warm light
    // too: two such are held to the rule of text and line work.
    bool paper = false;

    bool isEmpty() const { return size.isEmpty(); }
    qsizetype bytes() const;
};

// The grey picture a detail is made of, from an upright picture; null for none.
QImage greyOf(const QImage& picture);

// The detail of an upright picture; empty when it cannot be made (see unavailable()).
Detail detailOf(const QImage& picture);

// What the comparison found, for the verdict and for calibration.
struct Verdict
{
    bool same = false;
    bool aligned = false;   // a homography carried one picture onto the other
    int inliers = 0;        // the matches it rests on
    double covered = 0;     // the share of the frame the other picture covers
    bool lineWork = false;  // the pictures hold text or line work
    // Of the tiles compared before the verdict was settled (the tiles left once
    // nothing they show can change it are not compared):
    int detailed = 0;       // tiles with detail
    int disagreeing = 0;    // of those, tiles that differ
    double weakest = 1;     // the lowest correlation of a tile of text or line work
};

// The first step of a comparison, which needs the keypoints alone: how the second
// picture lies on the first, and whether the grey pictures are needed to settle
// the pair. When they are not, `verdict` is the comparison's, and a detail's grey
// may have been let go; most pairs of different pictures end here.
struct Matching
{
    std::optional<PictureAlignment::Alignment> alignment;
    Verdict verdict;
    bool needsPictures = false;
};
Matching match(const Detail& first, const Detail& second);

// The comparison after `match`, with the grey pictures where it needs them.
Verdict compare(const Detail& first, const Detail& second, const Matching& matching);

Verdict compare(const Detail& first, const Detail& second);

} // namespace PictureAgreement
