#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Two pictures of one thing brought onto one frame: keypoints found in each, matched
// by what they look like, and the homography that carries one picture onto the other
// (a shift, turn, zoom or the perspective of a page photographed at a slant); or, for
// pictures too plain or too blurred for keypoints, by their intensities. The
// work is OpenCV's, in a module of ours (PictureAlignmentModule.cpp) loaded through
// TrustedModule the first time it is needed and kept: start-up loads none of it.
// Pictures are 8-bit grey. Any thread.
namespace PictureAlignment {

// At most this many keypoints of a picture are kept.
inline constexpr int maxKeypoints = 1000;

struct Keypoints
{
    std::vector<float> points;              // x, y of each
    std::vector<unsigned char> descriptors; // 32 bytes each

    int count() const { return int(points.size() / 2); }
};

// Row by row; carries positions of the second picture onto the first.
using Homography = std::array<double, 9>;

struct Alignment
{
    Homography homography{};
    std::vector<QPointF> inliers; // the matches the homography keeps, in the first picture
};

// Why the module cannot be used, in one line; empty when it can. Loads it.
QString unavailable();

// The keypoints of a grey picture; nothing when the module cannot be used.
std::optional<Keypoints> keypointsOf(const QImage& grey);

// How `second` lies on `first`; nothing when no homography fits their matches.
std::optional<Alignment> align(const Keypoints& first, const Keypoints& second);

// How `second` lies on `first` by their intensities alone, where neither holds
// keypoints enough: a shift, turn or scale (an affine homography); nothing when the
// module cannot be used or finds none. Whether the two then agree is for the caller
// to judge: two different pictures are aligned as well as they can be.
std::optional<Homography> alignByIntensities(const QImage& first, const QImage& second);

// `picture` carried onto a frame of `frame`'s size by `homography`, with a mask that
// is 255 where the picture lies; nothing when the module cannot be used.
struct Warped
{
    QImage picture;
    QImage covered;
};
std::optional<Warped> warp(const QImage& grey, const Homography& homography, QSize frame);

} // namespace PictureAlignment
