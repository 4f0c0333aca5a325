// The one part of Brimstack that links OpenCV (core, imgproc, features2d, calib3d, video),
// built as a module of its own and loaded by PictureAlignment the first time two
// pictures are aligned: start-up loads none of it. A plain C interface over grey
// pictures and arrays of numbers, so that no OpenCV or standard-library type crosses
// it, and no exception either: a failure is a negative count.

#include "imaging/HomographySearch.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

constexpr int descriptorBytes = 32;
// Lowe's test: a match counts only when the best descriptor is clearly nearer than
// the second best, so that repeated letters and window chrome do not pair at random.
constexpr float ratio = 0.85f;
// Inliers lie within this many pixels of where the homography puts them.
constexpr double reprojection = 3.0;
// A homography must rest on this many matches by look alone before the matching
// guided by it may add others: between two different pictures fewer agree by
// chance, and guided matching around a chance homography finds hundreds.
constexpr int fewestAgreeing = 9;

// For each of B's descriptors, the index of A's nearest by Hamming distance and the
// distances of the nearest two, as cv::BFMatcher::knnMatch(b, a, 2) finds them (the
// index counts only where the nearest is alone, as the ratio test asks), in a loop
// over whole 64-bit words, in a sixth of the time OpenCV's takes.
struct NearestTwo
{
    int index = -1;
    int distance = std::numeric_limits<int>::max();
    int second = std::numeric_limits<int>::max();
};

std::vector<std::uint64_t> wordsOf(const unsigned char* descriptors, int count)
{
    std::vector<std::uint64_t> words(std::size_t(count) * (descriptorBytes / 8));
    std::memcpy(words.data(), descriptors, words.size() * sizeof(std::uint64_t));
    return words;
}

// Inlined into each of the two below, so that the one built for it counts bits by
// the processor's own instruction.
[[gnu::always_inline]] inline std::vector<NearestTwo> nearestTwo(const unsigned char* a, int countA,
                                                                 const unsigned char* b, int countB)
{
    constexpr int words = descriptorBytes / 8;
    static_assert(words == 4);
    const std::vector<std::uint64_t> wordsA = wordsOf(a, countA), wordsB = wordsOf(b, countB);
    std::vector<NearestTwo> found(static_cast<std::size_t>(countB));
    for (int i = 0; i < countB; ++i) {
        const std::uint64_t* query = &wordsB[std::size_t(i) * words];
        NearestTwo& nearest = found[std::size_t(i)];
        for (int j = 0; j < countA; ++j) {
            const std::uint64_t* train = &wordsA[std::size_t(j) * words];
            const int distance = __builtin_popcountll(query[0] ^ train[0]) + __builtin_popcountll(query[1] ^ train[1])
                + __builtin_popcountll(query[2] ^ train[2]) + __builtin_popcountll(query[3] ^ train[3]);
            if (distance < nearest.distance)
                nearest.second = nearest.distance, nearest.distance = distance, nearest.index = j;
            else if (distance < nearest.second)
                nearest.second = distance;
        }
    }
    return found;
}

__attribute__((target("popcnt"))) std::vector<NearestTwo> nearestTwoByInstruction(const unsigned char* a, int countA,
                                                                                 const unsigned char* b, int countB)
{
    return nearestTwo(a, countA, b, countB);
}

std::vector<NearestTwo> nearestTwoOf(const unsigned char* a, int countA, const unsigned char* b, int countB)
{
    static const bool hasInstruction = __builtin_cpu_supports("popcnt");
    return hasInstruction ? nearestTwoByInstruction(a, countA, b, countB) : nearestTwo(a, countA, b, countB);
}

// The callers align many pairs on threads of their own; OpenCV's pool beside them
// would only compete for the same cores.
void oneThread()
{
    static std::once_flag once;
    std::call_once(once, [] { cv::setNumThreads(1); });
}

// The strongest keypoints of each cell of a 4 × 4 grid, a sixteenth of `capacity`
// each, so that a bold heading does not take them all and a homography rests on the
// whole picture: their indices in `found`, by pyramid level, the order ORB's own
// description of them would give (the search for a homography draws matches by their
// place in it).
std::vector<int> spreadOut(const std::vector<cv::KeyPoint>& found, int width, int height, int capacity)
{
    constexpr int cells = 4;
    std::vector<int> strongest(found.size());
    std::iota(strongest.begin(), strongest.end(), 0);
    std::stable_sort(strongest.begin(), strongest.end(),
                     [&](int a, int b) { return found[std::size_t(a)].response > found[std::size_t(b)].response; });
    std::vector<int> taken(cells * cells, 0);
    const int share = std::max(1, capacity / (cells * cells));
    std::vector<int> kept;
    for (const int index : strongest) {
        const cv::Point2f point = found[std::size_t(index)].pt;
        const int cx = std::clamp(int(point.x * cells / float(width)), 0, cells - 1);
        const int cy = std::clamp(int(point.y * cells / float(height)), 0, cells - 1);
        if (taken[std::size_t(cy * cells + cx)]++ < share)
            kept.push_back(index);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [&](int a, int b) { return found[std::size_t(a)].octave < found[std::size_t(b)].octave; });
    return kept;
}

// The matches of B's keypoints with A's near where `homography` puts them, by the
// nearest descriptor among those; true when they are more than the first found.
bool guided(const cv::Mat& homography, const float* pointsA, const cv::Mat& a, const float* pointsB, const cv::Mat& b,
            std::vector<cv::Point2f>& from, std::vector<cv::Point2f>& to)
{
    constexpr float near = 10;
    constexpr int farthest = 80; // of 256 bits
    std::vector<cv::Point2f> source(std::size_t(b.rows)), placed;
    for (int i = 0; i < b.rows; ++i)
        source[std::size_t(i)] = cv::Point2f(pointsB[2 * i], pointsB[2 * i + 1]);
    cv::perspectiveTransform(source, placed, homography);
    // A's keypoints by row of a coarse grid, so that each search looks at a few.
    std::vector<std::vector<int>> rows;
    const auto rowOf = [&](float y) { return std::max(0, int(y / near)); };
    for (int j = 0; j < a.rows; ++j) {
        const int row = rowOf(pointsA[2 * j + 1]);
        if (int(rows.size()) <= row)
            rows.resize(std::size_t(row) + 1);
        rows[std::size_t(row)].push_back(j);
    }
    std::vector<cv::Point2f> newFrom, newTo;
    for (int i = 0; i < b.rows; ++i) {
        const cv::Point2f p = placed[std::size_t(i)];
        int best = -1, bestDistance = farthest;
        for (int row = rowOf(p.y) - 1; row <= rowOf(p.y) + 1; ++row) {
            if (row < 0 || row >= int(rows.size()))
                continue;
            for (const int j : rows[std::size_t(row)]) {
                const float dx = pointsA[2 * j] - p.x, dy = pointsA[2 * j + 1] - p.y;
                if (dx * dx + dy * dy > near * near)
                    continue;
                const int distance = int(cv::norm(b.row(i), a.row(j), cv::NORM_HAMMING));
                if (distance < bestDistance)
                    best = j, bestDistance = distance;
            }
        }
        if (best >= 0) {
            newFrom.push_back(source[std::size_t(i)]);
            newTo.emplace_back(pointsA[2 * best], pointsA[2 * best + 1]);
        }
    }
    if (newFrom.size() <= from.size())
        return false;
    from = std::move(newFrom);
    to = std::move(newTo);
    return true;
}

// Whether some homography carries at least fewestAgreeing of the matches. Most
// pairs are of different pictures, where RANSAC draws every sample it may; our
// search draws one for a tenth of what OpenCV's does, twice as many of them,
// and settles those pairs before OpenCV's RANSAC (kept for the pairs that may
// align, as it decides them) is run at all. It ends at the first homography
// enough agree with, and once it has drawn as many samples as finding one takes
// when no more than enough would: few matches need few samples.
bool mayAlign(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to)
{
    HomographySearch::Settings settings;
    settings.threshold = reprojection;
    settings.maxSamples = 8000;
    settings.enough = fewestAgreeing;
    const std::optional<HomographySearch::Consensus> found = HomographySearch::search(
        reinterpret_cast<const float*>(from.data()), reinterpret_cast<const float*>(to.data()), int(from.size()), settings);
    return found && found->count >= fewestAgreeing;
}

cv::Mat greyView(const unsigned char* pixels, int width, int height, int stride)
{
    return cv::Mat(height, width, CV_8UC1, const_cast<unsigned char*>(pixels), std::size_t(stride));
}

// The longer side at which two pictures are aligned by their intensities: a few
// milliseconds of ECC, and a turn of a degree still moves their corners by 4 pixels.
constexpr int intensitySide = 384;
// ECC fits some transform to any two pictures: it counts only where the two
// light-flattened pictures then correlate this well (from -1 to 1). Frames of bursts
// of plain or blurred pictures, shifted 2 % and turned 1° each, correlate above 0.9;
// different flat graphics or blurred scenes at most 0.58.
constexpr double minCorrelation = 0.8;
// Where ECC does not converge, the shift of the phase correlation alone counts only
// when its peak stands out this much (its response, up to 1): in those frames it
// reaches 0.28 or more, between different pictures at most 0.2.
constexpr double minResponse = 0.25;

// The picture at `size`, each pixel less the mean of its neighbourhood (a Gaussian
// of a fiftieth of the picture), so that another exposure or a light falling across
// it counts for nothing and only its shapes and detail are left.
cv::Mat lightFlattened(const cv::Mat& grey, cv::Size size)
{
    cv::Mat small, picture, light;
    cv::resize(grey, small, size, 0, 0, cv::INTER_AREA);
    small.convertTo(picture, CV_32F);
    const double sigma = std::max(size.width, size.height) / 50.0;
    cv::GaussianBlur(picture, light, cv::Size(), sigma);
    return picture - light;
}

// `m` as a 3 × 3 matrix.
cv::Matx33d full(const cv::Mat& m)
{
    return {m.at<float>(0, 0), m.at<float>(0, 1), m.at<float>(0, 2), m.at<float>(1, 0), m.at<float>(1, 1),
            m.at<float>(1, 2), 0, 0, 1};
}

} // namespace

extern "C" {

// ORB keypoints of a grey picture: up to `capacity` positions (x, y pairs) into
// `points` and their 32-byte descriptors into `descriptors`. The count, or -1.
__attribute__((visibility("default"))) int brimstack_align_keypoints(const unsigned char* pixels, int width, int height,
                                                                     int stride, int capacity, float* points,
                                                                     unsigned char* descriptors)
{
    try {
        oneThread();
        if (width <= 0 || height <= 0 || capacity <= 0)
            return -1;
        const cv::Ptr<cv::ORB> orb = cv::ORB::create(2 * capacity, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 19, 12);
        const cv::Mat picture = greyView(pixels, width, height, stride);
        // Described all at once: the pyramid is built once, and a keypoint's
        // descriptor does not depend on which others are kept.
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat found;
        orb->detectAndCompute(picture, cv::noArray(), keypoints, found);
        if (found.rows != int(keypoints.size()))
            return -1;
        const std::vector<int> kept = spreadOut(keypoints, width, height, capacity);
        const int count = std::min(int(kept.size()), capacity);
        for (int i = 0; i < count; ++i) {
            const int index = kept[std::size_t(i)];
            points[2 * i] = keypoints[std::size_t(index)].pt.x;
            points[2 * i + 1] = keypoints[std::size_t(index)].pt.y;
            std::copy_n(found.ptr<unsigned char>(index), descriptorBytes, descriptors + std::ptrdiff_t(i) * descriptorBytes);
        }
        return count;
    } catch (...) {
        return -1;
    }
}

// The homography that carries picture B onto picture A, from their keypoints matched
// by descriptor and RANSAC: 9 numbers, row by row, into `homography`, and the
// positions in A of the matches it keeps (x, y pairs) into `inliers`, which holds
// room for countB of them (each keypoint of B is matched once at most, while
// several may be matched to one of A). The number of those matches, 0 when no
// homography fits, or -1.
__attribute__((visibility("default"))) int brimstack_align_homography(const float* pointsA,
                                                                      const unsigned char* descriptorsA, int countA,
                                                                      const float* pointsB,
                                                                      const unsigned char* descriptorsB, int countB,
                                                                      double* homography, float* inliers)
{
    try {
        oneThread();
        if (countA < 4 || countB < 4)
            return 0;
        const cv::Mat a(countA, descriptorBytes, CV_8UC1, const_cast<unsigned char*>(descriptorsA));
        const cv::Mat b(countB, descriptorBytes, CV_8UC1, const_cast<unsigned char*>(descriptorsB));
        const std::vector<NearestTwo> nearest = nearestTwoOf(descriptorsA, countA, descriptorsB, countB);
        std::vector<cv::Point2f> from, to;
        std::vector<char> taken(std::size_t(countA), 0);
        for (int i = 0; i < countB; ++i) {
            const NearestTwo& pair = nearest[std::size_t(i)];
            if (float(pair.distance) >= ratio * float(pair.second))
                continue;
            if (taken[std::size_t(pair.index)]++)
                continue;
            from.emplace_back(pointsB[2 * i], pointsB[2 * i + 1]);
            to.emplace_back(pointsA[2 * pair.index], pointsA[2 * pair.index + 1]);
        }
        // Too few matches for the homography to rest on, whatever a search finds.
        if (int(from.size()) < fewestAgreeing || !mayAlign(from, to))
            return 0;
        std::vector<unsigned char> kept;
        cv::Mat found = cv::findHomography(from, to, cv::RANSAC, reprojection, kept, 4000, 0.999);
        if (found.empty())
            return 0;
        // Matched again where the first homography puts each keypoint: a page at a
        // slant on a desk gives few matches by look alone, and a homography from
        // few, bunched matches is off far from them.
        if (guided(found, pointsA, a, pointsB, b, from, to)) {
            const cv::Mat again = cv::findHomography(from, to, cv::RANSAC, reprojection, kept, 4000, 0.999);
            if (again.empty())
                return 0;
            found = again;
        }
        for (int i = 0; i < 9; ++i)
            homography[i] = found.at<double>(i / 3, i % 3);
        int count = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (!kept[i])
                continue;
            inliers[2 * count] = to[i].x;
            inliers[2 * count + 1] = to[i].y;
            ++count;
        }
        return count;
    } catch (...) {
        return -1;
    }
}

// How picture B lies on picture A by their intensities alone, for pictures too plain
// or too blurred to hold keypoints: the shift between the two light-flattened
// pictures by phase correlation, then the turn, scale and shift that ECC finds from
// there. The affine transform that carries B onto A, as 9 numbers row by row, into
// `homography`. 1, 0 when no transform was found or the pictures do not correlate
// once aligned, or -1.
__attribute__((visibility("default"))) int brimstack_align_intensities(const unsigned char* pixelsA, int widthA,
                                                                       int heightA, int strideA,
                                                                       const unsigned char* pixelsB, int widthB,
                                                                       int heightB, int strideB, double* homography)
{
    try {
        oneThread();
        if (widthA < 16 || heightA < 16 || widthB < 16 || heightB < 16)
            return 0;
        const double toWork = double(intensitySide) / std::max(widthA, heightA);
        const cv::Size work(std::max(16, int(widthA * toWork + 0.5)), std::max(16, int(heightA * toWork + 0.5)));
        const cv::Mat a = lightFlattened(greyView(pixelsA, widthA, heightA, strideA), work);
        const cv::Mat b = lightFlattened(greyView(pixelsB, widthB, heightB, strideB), work);
        cv::Mat window;
        cv::createHanningWindow(window, work, CV_32F);
        double response = 0;
        const cv::Point2d shift = cv::phaseCorrelate(a, b, window, &response);
        // ECC's warp carries A's positions to B's.
        cv::Mat warp = (cv::Mat_<float>(2, 3) << 1, 0, float(shift.x), 0, 1, float(shift.y));
        try {
            const double correlation = cv::findTransformECC(
                a, b, warp, cv::MOTION_AFFINE,
                cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 60, 1e-4), cv::noArray(), 5);
            if (!(correlation >= minCorrelation))
                return 0;
        } catch (const cv::Exception&) {
            // Not converged: the shift alone, where it stands out.
            if (!(response >= minResponse))
                return 0;
            warp = (cv::Mat_<float>(2, 3) << 1, 0, float(shift.x), 0, 1, float(shift.y));
        }
        const cv::Matx33d workA(double(work.width) / widthA, 0, 0, 0, double(work.height) / heightA, 0, 0, 0, 1);
        const cv::Matx33d workB(double(work.width) / widthB, 0, 0, 0, double(work.height) / heightB, 0, 0, 0, 1);
        const cv::Matx33d bOnA = workA.inv() * full(warp).inv() * workB;
        for (int i = 0; i < 9; ++i) {
            homography[i] = bOnA(i / 3, i % 3);
            if (!std::isfinite(homography[i]))
                return 0;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

// Picture B carried onto A's frame by `homography` (B to A): `out` of A's size, with
// 255 in `covered` where B lies and 0 elsewhere. 0, or -1.
__attribute__((visibility("default"))) int brimstack_align_warp(const unsigned char* pixels, int width, int height,
                                                                int stride, const double* homography, unsigned char* out,
                                                                unsigned char* covered, int outWidth, int outHeight,
                                                                int outStride)
{
    try {
        oneThread();
        const cv::Mat h(3, 3, CV_64F, const_cast<double*>(homography));
        const cv::Size size(outWidth, outHeight);
        cv::Mat target(outHeight, outWidth, CV_8UC1, out, std::size_t(outStride));
        cv::warpPerspective(greyView(pixels, width, height, stride), target, h, size, cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, 0);
        const cv::Mat whole(height, width, CV_8UC1, cv::Scalar(255));
        cv::Mat mask(outHeight, outWidth, CV_8UC1, covered, std::size_t(outStride));
        cv::warpPerspective(whole, mask, h, size, cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
        return 0;
    } catch (...) {
        return -1;
    }
}

} // extern "C"
