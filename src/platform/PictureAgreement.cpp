#include "platform/PictureAgreement.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace PictureAgreement {

namespace {

// Smaller pictures are enlarged to this longer side before their keypoints are
// found: a screenshot at half size holds text too small for them otherwise.
constexpr int smallestDetail = 768;
// A homography rests on at least this many matches, spread over at least this many
// cells of a 4 × 4 grid over the frame.
constexpr int minInliers = 12;
constexpr int minCells = 3;
// Fewer keypoints than this in either picture: too plain to align.
constexpr int plainKeypoints = 40;
// Pictures whose sides' ratios differ by less than this share are of one shape.
constexpr double sameShape = 0.015;
// The other picture covers at least this share of the frame.
constexpr double minCovered = 0.5;
// Under this spread (grey levels, after flattening) a tile holds no detail.
constexpr double flatSpread = 3.0;
// Tiles with detail agree when their flattened pixels correlate at least this much.
constexpr double lineWorkAgreement = 0.6;
constexpr double photoAgreement = 0.45;
// Residual misalignment forgiven, in pixels of the detail picture.
constexpr int shiftForgiven = 3;
// In text and line work a tile that nearly agrees (JPEG's blocks and smeared colour
// at an edge) is let pass, one in this many tiles with detail at most; other text
// in a tile correlates far less.
constexpr double nearlyAgreement = 0.4;
constexpr int nearlyShare = 400;
// In photographs this share of the tiles with detail must agree.
constexpr double photoShare = 0.6;
// Plain pictures' tiles agree when their mean tones lie this close.
constexpr double plainTones = 16;

// A plane of numbers over the frame. Its values are left unset when it is made:
// every maker writes them all, and zeroing megabytes for each pair cost more than
// the sums below.
struct Plane
{
    int width = 0;
    int height = 0;
    std::unique_ptr<float[]> values;

    Plane(int w, int h) : width(w), height(h), values(std::make_unique_for_overwrite<float[]>(size())) {}
    std::size_t size() const { return std::size_t(width) * std::size_t(height); }
    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Plane planeOf(const QImage& grey)
{
    Plane plane(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        std::copy(line, line + grey.width(), plane.values.get() + std::ptrdiff_t(y) * grey.width());
    }
    return plane;
}

// Sums over rectangles in constant time, of whole numbers: grey levels of 8-bit
// pictures of at most detailSide squared pixels, so that 32 bits hold every sum
// exactly.
class SummedArea
{
public:
    // The sums of value(i), i the index of a pixel of a plane of `width` × `height`.
    template<typename Value>
    SummedArea(int width, int height, Value value)
        : m_width(width + 1)
        , m_table(std::make_unique_for_overwrite<quint32[]>(std::size_t(m_width) * std::size_t(height + 1)))
    {
        static_assert(quint64(detailSide) * detailSide * 255 <= std::numeric_limits<quint32>::max());
        std::fill_n(m_table.get(), m_width, 0u);
        for (int y = 0; y < height; ++y) {
            quint32 row = 0;
            m_table[index(0, y + 1)] = 0;
            for (int x = 0; x < width; ++x) {
                row += value(std::size_t(y) * std::size_t(width) + std::size_t(x));
                m_table[index(x + 1, y + 1)] = m_table[index(x + 1, y)] + row;
            }
        }
    }

    quint32 box(int x0, int y0, int x1, int y1) const
    {
        return m_table[index(x1, y1)] - m_table[index(x0, y1)] - m_table[index(x1, y0)] + m_table[index(x0, y0)];
    }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }

    int m_width;
    std::unique_ptr<quint32[]> m_table;
};

// The mean over the square of `radius` about (x, y), within a plane of `width` × `height`.
double meanOver(const SummedArea& sums, int x, int y, int radius, int width, int height)
{
    const int x0 = std::max(0, x - radius), x1 = std::min(width, x + radius + 1);
    const int y0 = std::max(0, y - radius), y1 = std::min(height, y + radius + 1);
    const double count = double(x1 - x0) * (y1 - y0);
    return count > 0 ? sums.box(x0, y0, x1, y1) / count : 0;
}

// Means over squares, of a plane's values where a weight of 0 or 1 counts them.
class Integral
{
public:
    Integral(const Plane& plane, const SummedArea& count, const std::vector<quint8>& weight)
        : m_sum(plane.width, plane.height,
                [&](std::size_t i) { return weight[i] ? quint32(plane.values[i]) : 0u; })
        , m_count(count)
    {
    }

    // The weighted mean over the square of `radius` about (x, y), within the plane.
    double mean(int x, int y, int radius, int width, int height) const
    {
        const int x0 = std::max(0, x - radius), x1 = std::min(width, x + radius + 1);
        const int y0 = std::max(0, y - radius), y1 = std::min(height, y + radius + 1);
        const double count = m_count.box(x0, y0, x1, y1);
        return count > 0 ? m_sum.box(x0, y0, x1, y1) / count : 0;
    }

private:
    SummedArea m_sum;
    const SummedArea& m_count;
};

// Each pixel, smoothed over `smoothing`, less the mean of its neighbourhood of
// `radius`, where `covered` (its pixels counted in `count`).
Plane flattened(const Plane& picture, const std::vector<quint8>& covered, const SummedArea& count, int smoothing,
                int radius)
{
    const Integral integral(picture, count, covered);
    Plane flat(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            flat.values[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] =
                float(integral.mean(x, y, smoothing, picture.width, picture.height)
                      - integral.mean(x, y, radius, picture.width, picture.height));
        }
    }
    return flat;
}

// How a tile of the frame and the same tile of the other picture compare.
struct TileStats
{
    bool detailed = false;  // either holds marks, or both hold detail
    double correlation = 0; // of the flattened pixels, at the best of a few small shifts
    double tones = 0;       // how far apart their mean tones lie
    bool lineWork = false;  // mostly one background tone with marks far from it
    bool dimMarks = false;  // the same, with marks as they are in dim light
};

double spreadOf(const Plane& plane, QRect tile)
{
    double sum = 0, squares = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const double v = plane.at(x, y);
            sum += v, squares += v * v;
        }
    }
    const double n = double(tile.width()) * tile.height();
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

double meanOf(const Plane& plane, QRect tile)
{
    double sum = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x)
            sum += plane.at(x, y);
    }
    return sum / (double(tile.width()) * tile.height());
}

// How far from the background's tone a mark lies in dim or warm light, where ink
// is no longer far from paper in grey levels: a quarter of the background's
// brightness. It tells a page in such light from a photograph, while only marks
// that stand out in any light make a tile count on their own (a shadow's edge on
// shadowed paper does not).
int markContrast(int background)
{
    return std::max(24, background / 4);
}

// Whether most of the tile lies within a few grey levels of its most common tone,
// with marks well away from it: paper or a window's background with text or lines.
bool backgroundWithMarks(const Plane& raw, QRect tile, bool dimLight)
{
    int histogram[256] = {};
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x)
            ++histogram[std::clamp(int(raw.at(x, y)), 0, 255)];
    }
    const int common = int(std::max_element(std::begin(histogram), std::end(histogram)) - std::begin(histogram));
    int near = 0, far = 0;
    for (int v = 0; v < 256; ++v) {
        const int away = std::abs(v - common);
        if (away <= 12)
            near += histogram[v];
        else if (away >= (dimLight ? markContrast(common) : 60))
            far += histogram[v];
    }
    const int n = tile.width() * tile.height();
    // In dim light the paper must make more of the tile: a photograph's smooth
    // stretches with an edge in them would count otherwise.
    return near * 10 >= n * (dimLight ? 7 : 6) && far * 100 >= n * 2;
}

// Whether most of the picture lies near its most common tone with marks well away
// from it, as on paper or a window's background; a photograph's tones spread, and
// a night sky's faint stars are no marks.
bool mostlyBackground(const QImage& grey)
{
    qint64 histogram[256] = {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[line[x]];
    }
    const int common = int(std::max_element(std::begin(histogram), std::end(histogram)) - std::begin(histogram));
    qint64 near = 0, far = 0;
    for (int v = 0; v < 256; ++v) {
        const int away = std::abs(v - common);
        if (away <= 12)
            near += histogram[v];
        else if (away >= 60)
            far += histogram[v];
    }
    const qint64 n = qint64(grey.width()) * grey.height();
    return near * 2 >= n && far * 100 >= n;
}

// The correlation of the tile of `a` with the tile of `b` moved by (dx, dy).
double correlation(const Plane& a, const Plane& b, QRect tile, int dx, int dy)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const double va = a.at(x, y), vb = b.at(x + dx, y + dy);
            sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb;
        }
    }
    const double n = double(tile.width()) * tile.height();
    const double varA = saa / n - (sa / n) * (sa / n);
    const double varB = sbb / n - (sb / n) * (sb / n);
    return varA > 0 && varB > 0 ? (sab / n - (sa / n) * (sb / n)) / std::sqrt(varA * varB) : 0;
}

// The small shifts forgiven, nearest first.
const std::vector<QPoint>& shifts()
{
    static const std::vector<QPoint> all = [] {
        std::vector<QPoint> found;
        for (int dy = -shiftForgiven; dy <= shiftForgiven; ++dy) {
            for (int dx = -shiftForgiven; dx <= shiftForgiven; ++dx)
                found.emplace_back(dx, dy);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](QPoint p, QPoint q) { return p.manhattanLength() < q.manhattanLength(); });
        return found;
    }();
    return all;
}

TileStats statsOf(const Plane& a, const Plane& b, const Plane& rawA, const Plane& rawB, QRect tile)
{
    TileStats stats;
    stats.tones = std::abs(meanOf(rawA, tile) - meanOf(rawB, tile));
    stats.lineWork = backgroundWithMarks(rawA, tile, false) || backgroundWithMarks(rawB, tile, false);
    stats.dimMarks = stats.lineWork || backgroundWithMarks(rawA, tile, true) || backgroundWithMarks(rawB, tile, true);
    // Marks in either picture count, other detail only where both have some: the
    // edge of a soft shadow on blank paper is no content.
    stats.detailed = stats.lineWork || std::min(spreadOf(a, tile), spreadOf(b, tile)) >= flatSpread;
    if (!stats.detailed)
        return stats;
    // What the homography leaves of a pixel or two is forgiven: the nearest shift
    // under which the tiles agree, else the best of all.
    const double enough = stats.lineWork ? lineWorkAgreement : photoAgreement;
    stats.correlation = -1;
    for (const QPoint shift : shifts()) {
        const QRect moved = tile.translated(shift);
        if (moved.left() < 0 || moved.top() < 0 || moved.right() >= b.width || moved.bottom() >= b.height)
            continue;
        stats.correlation = std::max(stats.correlation, correlation(a, b, tile, shift.x(), shift.y()));
        if (stats.correlation >= enough)
            break;
    }
    return stats;
}

// `coarseness`: how many frame pixels the coarser of the two pictures had for one of
// its own, so that detail only the finer one could hold is not asked of the other.
void compareTiles(const QImage& frame, const PictureAlignment::Warped& other, double coarseness, bool plain, bool paper,
                  Verdict& verdict)
{
    const Plane rawA = planeOf(frame);
    const Plane rawB = planeOf(other.picture);
    const Plane mask = planeOf(other.covered);
    std::vector<quint8> covered(mask.size());
    std::transform(mask.values.get(), mask.values.get() + mask.size(), covered.begin(), [](float v) { return v > 127; });
    const SummedArea coveredCount(mask.width, mask.height, [&](std::size_t i) { return quint32(covered[i]); });
    const int longer = std::max(frame.width(), frame.height());
    const int smoothing = std::max(1, int(coarseness));
    const int radius = std::max({4, longer / 100, 4 * smoothing});
    const Plane a = flattened(rawA, covered, coveredCount, smoothing, radius);
    const Plane b = flattened(rawB, covered, coveredCount, smoothing, radius);
    const int side = std::max(12, longer / 48);
    const SummedArea coverage(mask.width, mask.height, [&](std::size_t i) { return quint32(mask.values[i]); });
    int agreeing = 0, lineTiles = 0, nearly = 0;
    verdict.weakest = 1;
    // Text and line work: most of either picture is background with marks on it, or
    // both show a page, or most tiles with detail are (a page in a photograph, its
    // paper in shadow).
    const bool backgrounds = plain || paper || mostlyBackground(frame) || mostlyBackground(other.picture);
    int tilesLeft = (frame.height() / side) * (frame.width() / side);
    for (int top = 0; top + side <= frame.height(); top += side) {
        for (int left = 0; left + side <= frame.width(); left += side) {
            --tilesLeft;
            const QRect tile(left, top, side, side);
            // Only tiles the other picture covers whole, away from its edge by as much
            // as flattening and the shifts reach: there the edge itself, resampled,
            // or what lies beyond it would count as detail.
            const int reach = side / 2 + radius + shiftForgiven;
            const QPoint centre(left + side / 2, top + side / 2);
            if (!QRect(QPoint(0, 0), frame.size()).contains(QRect(centre - QPoint(reach, reach), QSize(2 * reach, 2 * reach)))
                || meanOver(coverage, centre.x(), centre.y(), reach, frame.width(), frame.height()) < 254)
                continue;
            const TileStats stats = statsOf(a, b, rawA, rawB, tile);
            if (plain)
                verdict.disagreeing += stats.tones > plainTones;
            if (!stats.detailed)
                continue;
            ++verdict.detailed;
            const bool agree = stats.correlation >= (stats.lineWork ? lineWorkAgreement : photoAgreement);
            lineTiles += stats.dimMarks;
            if (stats.lineWork)
                verdict.weakest = std::min(verdict.weakest, stats.correlation);
            agreeing += agree;
            verdict.disagreeing += !agree;
            nearly += !agree && stats.correlation >= nearlyAgreement;
            // In text and line work one tile that differs decides.
            if (backgrounds && !agree && stats.correlation < nearlyAgreement) {
                verdict.lineWork = true;
                return;
            }
            // Neither rule can hold whatever the tiles left show: a tile of text that
            // differs is never undone, and the photographs' share is out of reach
            // even if every tile left has detail and agrees.
            if (verdict.disagreeing > nearly && agreeing + (1 - photoShare) * tilesLeft < photoShare * verdict.detailed - 1e-6) {
                verdict.lineWork = backgrounds || lineTiles * 2 >= verdict.detailed;
                return;
            }
        }
    }
    verdict.lineWork = backgrounds || lineTiles * 2 >= verdict.detailed;
    // Text that shows nowhere both could be read agrees in nothing; plain pictures
    // were compared in their tones.
    if (verdict.lineWork)
        verdict.same = (verdict.detailed > 0 || plain) && verdict.disagreeing == nearly && nearly * nearlyShare <= verdict.detailed;
    else
        verdict.same = verdict.detailed > 0 && agreeing >= photoShare * verdict.detailed;
}

QTransform transformOf(const PictureAlignment::Homography& h)
{
    return QTransform(h[0], h[3], h[6], h[1], h[4], h[7], h[2], h[5], h[8]);
}

PictureAlignment::Homography homographyOf(const QTransform& t)
{
    return {t.m11(), t.m21(), t.m31(), t.m12(), t.m22(), t.m32(), t.m13(), t.m23(), t.m33()};
}

// Whether the matches the homography keeps lie over enough of the frame.
bool spread(const std::vector<QPointF>& inliers, QSize frame)
{
    bool cells[4][4] = {};
    for (const QPointF& p : inliers) {
        const int cx = std::clamp(int(p.x() * 4 / frame.width()), 0, 3);
        const int cy = std::clamp(int(p.y() * 4 / frame.height()), 0, 3);
        cells[cy][cx] = true;
    }
    int count = 0;
    for (const auto& row : cells)
        count += int(std::count(std::begin(row), std::end(row), true));
    return count >= minCells;
}

// A homography no photograph of one thing gives: one that folds the picture, or
// shrinks or grows it beyond a sixteenth or sixteen times its area.
bool plausible(const QTransform& t)
{
    const double area = t.m11() * t.m22() - t.m12() * t.m21();
    return t.isInvertible() && area > 1.0 / 16 && area < 16 && std::abs(t.m13()) < 0.01 && std::abs(t.m23()) < 0.01;
}

double shareCovered(const QImage& covered)
{
    qint64 on = 0;
    for (int y = 0; y < covered.height(); ++y) {
        const uchar* line = covered.constScanLine(y);
        on += std::count_if(line, line + covered.width(), [](uchar v) { return v > 127; });
    }
    return double(on) / (double(covered.width()) * covered.height());
}

// The verdict with `second` carried onto `first` by `onFirst`.
Verdict compareAs(const Detail& first, const Detail& second, const QTransform& onFirst, bool plain, Verdict verdict)
{
    // The frame is the picture the other covers more of: a crop's, a scan's rather
    // than the photograph's with the desk around the page.
    std::optional<PictureAlignment::Warped> onA = PictureAlignment::warp(second.grey, homographyOf(onFirst), first.grey.size());
    if (!onA)
        return verdict;
    verdict.covered = shareCovered(onA->covered);
    const QImage* frame = &first.grey;
    // A pixel of the first picture's own is first.scale frame pixels, one of the
    // second's second.scale times as many as the homography enlarges.
    const double enlarged = std::sqrt(std::abs(onFirst.m11() * onFirst.m22() - onFirst.m12() * onFirst.m21()));
    double coarseness = std::max(first.scale, second.scale * enlarged);
    if (verdict.covered < 0.9) {
        std::optional<PictureAlignment::Warped> onB =
            PictureAlignment::warp(first.grey, homographyOf(onFirst.inverted()), second.grey.size());
        if (onB && shareCovered(onB->covered) > verdict.covered) {
            verdict.covered = shareCovered(onB->covered);
            onA = std::move(onB);
            frame = &second.grey;
            coarseness = std::max(second.scale, first.scale / enlarged);
        }
    }
    if (verdict.covered < minCovered)
        return verdict;
    compareTiles(*frame, *onA, coarseness, plain, first.paper && second.paper, verdict);
    return verdict;
}

bool plainPair(const Detail& first, const Detail& second)
{
    return std::min(first.keypoints.count(), second.keypoints.count()) < plainKeypoints;
}

// Whether the pair may be compared as it lies, without a homography: pictures of
// one shape, plain, or resized, or mostly background. A photograph of the same size
// with keypoints enough that no homography fits is another scene.
bool mayLieAsTheyAre(const Detail& first, const Detail& second)
{
    const double ratioA = double(first.size.width()) / first.size.height();
    const double ratioB = double(second.size.width()) / second.size.height();
    if (std::abs(ratioA / ratioB - 1) >= sameShape)
        return false;
    const bool resized = std::max(first.scale, second.scale) >= 1.4 * std::min(first.scale, second.scale);
    return plainPair(first, second) || resized || first.background || second.background;
}

} // namespace

qsizetype Detail::bytes() const
{
    return grey.sizeInBytes() + qsizetype(keypoints.points.size() * sizeof(float) + keypoints.descriptors.size());
}

QImage greyOf(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int longer = std::max(grey.width(), grey.height());
    if (longer > detailSide)
        return grey.scaled(detailSide, detailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (longer < smallestDetail)
        return grey.scaled(smallestDetail, smallestDetail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return grey;
}

Detail detailOf(const QImage& picture)
{
    QImage grey = greyOf(picture);
    if (grey.isNull())
        return {};
    Detail detail;
    detail.scale = double(std::max(grey.width(), grey.height())) / std::max(picture.width(), picture.height());
    std::optional<PictureAlignment::Keypoints> keypoints = PictureAlignment::keypointsOf(grey);
    if (!keypoints)
        return {};
    detail.size = grey.size();
    detail.background = mostlyBackground(grey);
    detail.grey = std::move(grey);
    detail.keypoints = std::move(*keypoints);
    return detail;
}

Matching match(const Detail& first, const Detail& second)
{
    Matching matching;
    if (first.isEmpty() || second.isEmpty())
        return matching;
    matching.alignment = PictureAlignment::align(first.keypoints, second.keypoints);
    if (matching.alignment) {
        const int inliers = int(matching.alignment->inliers.size());
        matching.verdict.inliers = inliers;
        matching.verdict.aligned = inliers >= minInliers && spread(matching.alignment->inliers, first.size)
            && plausible(transformOf(matching.alignment->homography));
    }
    matching.needsPictures = matching.verdict.aligned || mayLieAsTheyAre(first, second);
    return matching;
}

Verdict compare(const Detail& first, const Detail& second, const Matching& matching)
{
    Verdict verdict = matching.verdict;
    if (!matching.needsPictures || first.grey.isNull() || second.grey.isNull())
        return verdict;
    if (verdict.aligned) {
        verdict = compareAs(first, second, transformOf(matching.alignment->homography), false, verdict);
        if (verdict.same)
            return verdict;
    }
    // A copy of another size, its text too small to align by, or a picture too plain
    // to hold keypoints: compared as it lies, plain pictures in their tones too.
    if (!mayLieAsTheyAre(first, second))
        return verdict;
    const QTransform scale = QTransform::fromScale(double(first.size.width()) / second.size.width(),
                                                   double(first.size.height()) / second.size.height());
    const Verdict asTheyLie = compareAs(first, second, scale, plainPair(first, second), Verdict{});
    return asTheyLie.same || !verdict.aligned ? asTheyLie : verdict;
}

Verdict compare(const Detail& first, const Detail& second)
{
    return compare(first, second, match(first, second));
}

} // namespace PictureAgreement
