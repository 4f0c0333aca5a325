#pragma once

#include <array>
#include <optional>
#include <vector>

// RANSAC for a homography between matched points: samples of four matches, each
// solved exactly, the one most other matches agree with kept. Each sample costs a
// small linear solve, so the full number of samples stays cheap where few matches
// are right, as between two pictures of different things. Deterministic: the same
// matches give the same answer. No OpenCV, any thread.
namespace HomographySearch {

// Row by row; carries a `from` point onto its `to` point.
using Homography = std::array<double, 9>;

struct Consensus
{
    Homography homography{};
    std::vector<unsigned char> inliers; // 1 for each match within the threshold, 0 else
    int count = 0;                      // of those
};

struct Settings
{
    double threshold = 3;    // pixels between where a point is carried and its match
    int maxSamples = 4000;   // tried at most; fewer once `confidence` is reached
    double confidence = 0.999;
    // When above 0, the search asks only whether this many matches agree on one
    // homography: it ends at the first that they do, and after as many samples as
    // finding one with `confidence` takes when only that many agree.
    int enough = 0;
};

// The homography most of the matches `from[i]` → `to[i]` (x, y pairs, `count` of
// them) agree with, by the sample that found it (with `Settings::enough`, the first
// that enough agree with, or the best of a search that found none); nothing for fewer
// than four matches, or than `enough`, or when every sample was degenerate (three
// points on a line, or a fold).
std::optional<Consensus> search(const float* from, const float* to, int count, const Settings& settings = {});

// Where `h` carries (x, y).
std::array<double, 2> carried(const Homography& h, double x, double y);

} // namespace HomographySearch
