#include "imaging/PictureAgreement.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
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
// Plain pictures' tiles agree when their mean tones lie this close; where the two
// were aligned by their intensities, once the other picture's tones are brought to
// the frame's exposure, by at most this factor.
constexpr double plainTones = 16;
constexpr double maxExposure = 1.4;

// Sets into[x] to valueAt(x) for x from `begin` to `end`: in blocks of a fixed
// length, each computed before any is stored, which the compiler turns into vector
// instructions.
template<typename Value, typename ValueAt>
void fillInBlocks(Value* into, int begin, int end, ValueAt valueAt)
{
    constexpr int block = 16;
    int x = begin;
    for (; x + block <= end; x += block) {
        Value values[block];
        for (int k = 0; k < block; ++k)
            values[k] = valueAt(x + k);
        std::copy_n(values, block, into + x);
    }
    for (; x < end; ++x)
        into[x] = valueAt(x);
}

// The sums over the square of `radius` about each pixel of a picture of whole numbers
// (`rowOf` writes a row's), clamped to the picture, a row at a time from the top:
// the sums of the columns over the rows the square spans follow it down, and are
// summed along the row. As exact as a summed-area table's, in loops over whole rows
// instead of four lookups a pixel, and with no table over the whole picture.
class BoxRows
{
public:
    using RowOf = std::function<void(int y, quint8* into)>;

    BoxRows(QSize size, int radius, RowOf rowOf)
        : m_width(size.width())
        , m_height(size.height())
        , m_radius(radius)
        , m_rowOf(std::move(rowOf))
        , m_row(std::size_t(m_width))
        , m_columns(std::size_t(m_width), 0)
        , m_prefix(std::size_t(m_width) + 1, 0)
        , m_sums(std::size_t(m_width))
    {
        // Whole pictures' sums of grey levels fit.
        static_assert(qint64(detailSide) * detailSide * 255 <= std::numeric_limits<int>::max());
        for (int y = 0; y < std::min(radius, m_height); ++y)
            addRow(y, 1);
    }

    // The sums about the pixels of the next row.
    const int* next() { return at(m_y); }

    // The sums about the pixels of row `y`. Rows are asked for from the top down; the
    // last one may be asked for again.
    const int* at(int y)
    {
        if (y < m_y)
            return m_sums.data();
        for (; m_y <= y; ++m_y) {
            if (m_y + m_radius < m_height)
                addRow(m_y + m_radius, 1);
            if (m_y - m_radius - 1 >= 0)
                addRow(m_y - m_radius - 1, -1);
        }
        sumAlongRow();
        return m_sums.data();
    }

private:
    void addRow(int y, int sign)
    {
        m_rowOf(y, m_row.data());
        const quint8* values = m_row.data();
        int* columns = m_columns.data();
        fillInBlocks(columns, 0, m_width, [=](int x) { return columns[x] + sign * values[x]; });
    }

    void sumAlongRow()
    {
        const int width = m_width, radius = m_radius;
        for (int x = 0; x < width; ++x)
            m_prefix[x + 1] = m_prefix[x] + m_columns[x];
        // Away from the ends no square is cut short.
        const int inner = std::min(radius, width), outer = std::max(inner, width - radius);
        for (int x = 0; x < inner; ++x)
            m_sums[x] = clampedSum(x);
        const int* prefix = m_prefix.data();
        fillInBlocks(m_sums.data(), inner, outer, [=](int x) { return prefix[x + radius + 1] - prefix[x - radius]; });
        for (int x = outer; x < width; ++x)
            m_sums[x] = clampedSum(x);
    }

    int clampedSum(int x) const
    {
        return m_prefix[std::min(m_width, x + m_radius + 1)] - m_prefix[std::max(0, x - m_radius)];
    }

    int m_width;
    int m_height;
    int m_radius;
    RowOf m_rowOf;
    int m_y = 0;
    std::vector<quint8> m_row;
    std::vector<int> m_columns;
    std::vector<int> m_prefix;
    std::vector<int> m_sums;
};

// The rows of a picture of `height` rows that tiles may still read, the last `kept`
// made.
struct RowRing
{
    int width = 0;
    int height = 0;
    int kept = 0;
    std::vector<float> values;

    RowRing(int w, int h, int k) : width(w), height(h), kept(k), values(std::size_t(w) * std::size_t(k)) {}
    float* row(int y) { return values.data() + std::size_t(y % kept) * std::size_t(width); }
    const float* row(int y) const { return values.data() + std::size_t(y % kept) * std::size_t(width); }
};

// The mean of `sum` over `count` pixels, 0 over none (where the sum is 0 too).
double meanOf(int sum, int count)
{
    return sum / double(std::max(count, 1));
}

// Both pictures, each pixel smoothed over `smoothing` less the mean of its
// neighbourhood of `radius`, both means over the pixels the other picture covers;
// made from the top as the tiles move down, so that a pair that differs near the
// top is not flattened whole.
class Flattened
{
public:
    Flattened(const QImage& frame, const PictureAlignment::Warped& other, int smoothing, int radius, int kept)
        : a(frame.width(), frame.height(), kept)
        , b(frame.width(), frame.height(), kept)
        , m_countNear(frame.size(), smoothing, coveredRows(other.covered))
        , m_countFar(frame.size(), radius, coveredRows(other.covered))
        , m_aNear(frame.size(), smoothing, coveredRows(other.covered, &frame))
        , m_aFar(frame.size(), radius, coveredRows(other.covered, &frame))
        , m_bNear(frame.size(), smoothing, coveredRows(other.covered, &other.picture))
        , m_bFar(frame.size(), radius, coveredRows(other.covered, &other.picture))
    {
    }

    // Makes the rows up to `y`, not beyond the picture.
    void makeUpTo(int y)
    {
        for (; m_made <= std::min(y, a.height - 1); ++m_made) {
            const int* near = m_countNear.next();
            const int* far = m_countFar.next();
            flattenRow(near, far, m_aNear.next(), m_aFar.next(), a.row(m_made));
            flattenRow(near, far, m_bNear.next(), m_bFar.next(), b.row(m_made));
        }
    }

    RowRing a;
    RowRing b;

private:
    // Rows of 1 where `mask` covers, else 0; or of the grey levels of `grey` there.
    static BoxRows::RowOf coveredRows(const QImage& mask, const QImage* grey = nullptr)
    {
        return [&mask, grey](int y, quint8* into) {
            const uchar* covered = mask.constScanLine(y);
            const uchar* levels = grey ? grey->constScanLine(y) : nullptr;
            if (levels)
                fillInBlocks(into, 0, mask.width(), [=](int x) { return quint8(levels[x] & -(covered[x] >> 7)); });
            else
                fillInBlocks(into, 0, mask.width(), [=](int x) { return quint8(covered[x] >> 7); });
        };
    }

    void flattenRow(const int* countNear, const int* countFar, const int* near, const int* far, float* into) const
    {
        fillInBlocks(into, 0, a.width,
             [=](int x) { return float(meanOf(near[x], countNear[x]) - meanOf(far[x], countFar[x])); });
    }

    BoxRows m_countNear, m_countFar, m_aNear, m_aFar, m_bNear, m_bFar;
    int m_made = 0;
};

// Whether the other picture covers a tile whole and all about it as far as `reach`
// from its centre, by the mean of its mask there.
class CoveredWhole
{
public:
    CoveredWhole(const QImage& mask, int reach)
        : m_size(mask.size())
        , m_reach(reach)
        , m_sums(mask.size(), reach,
                 [&mask](int y, quint8* into) { std::copy_n(mask.constScanLine(y), mask.width(), into); })
    {
    }

    // Tiles are asked for from the top down.
    bool operator()(QRect tile)
    {
        const QPoint centre(tile.left() + tile.width() / 2, tile.top() + tile.height() / 2);
        const QRect around(centre - QPoint(m_reach, m_reach), QSize(2 * m_reach, 2 * m_reach));
        if (!QRect(QPoint(0, 0), m_size).contains(around))
            return false;
        const int x0 = std::max(0, centre.x() - m_reach), x1 = std::min(m_size.width(), centre.x() + m_reach + 1);
        const int y0 = std::max(0, centre.y() - m_reach), y1 = std::min(m_size.height(), centre.y() + m_reach + 1);
        return m_sums.at(centre.y())[centre.x()] / (double(x1 - x0) * (y1 - y0)) >= 254;
    }

private:
    QSize m_size;
    int m_reach;
    BoxRows m_sums;
};

// How a tile of the frame and the same tile of the other picture compare.
struct TileStats
{
    bool detailed = false;  // either holds marks, or both hold detail
    double correlation = 0; // of the flattened pixels, at the best of a few small shifts
    double tones = 0;       // how far apart their mean tones lie
    bool lineWork = false;  // mostly one background tone with marks far from it
    bool dimMarks = false;  // the same, with marks as they are in dim light
};

// Sums are kept in this many lanes along a row, which do not wait on one another.
constexpr int lanes = 4;

// The sum and the sum of squares of a plane's values over a tile.
struct Moments
{
    double sum = 0;
    double squares = 0;
};

Moments momentsOf(const RowRing& plane, QRect tile)
{
    double sum[lanes] = {}, squares[lanes] = {};
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const float* values = plane.row(y) + tile.left();
        int x = 0;
        for (; x + lanes <= tile.width(); x += lanes) {
            for (int k = 0; k < lanes; ++k) {
                const double v = values[x + k];
                sum[k] += v, squares[k] += v * v;
            }
        }
        for (; x < tile.width(); ++x) {
            const double v = values[x];
            sum[0] += v, squares[0] += v * v;
        }
    }
    Moments moments;
    for (int k = 0; k < lanes; ++k)
        moments.sum += sum[k], moments.squares += squares[k];
    return moments;
}

double spreadOf(Moments moments, double n)
{
    return std::sqrt(std::max(0.0, moments.squares / n - (moments.sum / n) * (moments.sum / n)));
}

// The correlation of the tile of `a` (its `moments`) with the tile of `b` moved by `shift`.
double correlation(const RowRing& a, Moments moments, const RowRing& b, QRect tile, QPoint shift)
{
    double sb[lanes] = {}, sbb[lanes] = {}, sab[lanes] = {};
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const float* valuesA = a.row(y) + tile.left();
        const float* valuesB = b.row(y + shift.y()) + tile.left() + shift.x();
        int x = 0;
        for (; x + lanes <= tile.width(); x += lanes) {
            for (int k = 0; k < lanes; ++k) {
                const double va = valuesA[x + k], vb = valuesB[x + k];
                sb[k] += vb, sbb[k] += vb * vb, sab[k] += va * vb;
            }
        }
        for (; x < tile.width(); ++x) {
            const double va = valuesA[x], vb = valuesB[x];
            sb[0] += vb, sbb[0] += vb * vb, sab[0] += va * vb;
        }
    }
    for (int k = 1; k < lanes; ++k)
        sb[0] += sb[k], sbb[0] += sbb[k], sab[0] += sab[k];
    const double n = double(tile.width()) * tile.height();
    const double meanA = moments.sum / n, meanB = sb[0] / n;
    const double varA = moments.squares / n - meanA * meanA;
    const double varB = sbb[0] / n - meanB * meanB;
    return varA > 0 && varB > 0 ? (sab[0] / n - meanA * meanB) / std::sqrt(varA * varB) : 0;
}

// How many pixels of a tile lie at each grey level.
struct Histogram
{
    int counts[256] = {};
    int pixels = 0;
    qint64 sum = 0;
    int common = 0; // the most common level

    int within(int level, int distance) const
    {
        const int* from = counts + std::max(0, level - distance);
        return std::accumulate(from, counts + std::min(255, level + distance) + 1, 0);
    }
    double mean() const { return double(sum) / pixels; }
};

Histogram histogramOf(const QImage& grey, QRect tile)
{
    Histogram histogram;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = tile.left(); x <= tile.right(); ++x)
            ++histogram.counts[line[x]], histogram.sum += line[x];
    }
    histogram.pixels = tile.width() * tile.height();
    // The first of the most common levels, as std::max_element finds it, in a loop
    // of a fixed count the compiler turns into vector instructions.
    const int* counts = histogram.counts;
    int most = 0;
    for (int level = 0; level < 256; ++level)
        most = std::max(most, counts[level]);
    histogram.common = int(std::find(counts, counts + 256, most) - counts);
    return histogram;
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
bool backgroundWithMarks(const Histogram& tile, bool dimLight)
{
    const int common = tile.common;
    const int near = tile.within(common, 12);
    const int far = tile.pixels - tile.within(common, (dimLight ? markContrast(common) : 60) - 1);
    const int n = tile.pixels;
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
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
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

// The best correlation of the tile under the shifts forgiven: what the homography
// leaves of a pixel or two is forgiven. The nearest shift under which the tiles
// agree `enough` is taken, else the best of all.
double bestCorrelation(const Flattened& flat, Moments ofA, QRect tile, double enough)
{
    double best = -1;
    for (const QPoint shift : shifts()) {
        const QRect moved = tile.translated(shift);
        if (moved.left() < 0 || moved.top() < 0 || moved.right() >= flat.b.width || moved.bottom() >= flat.b.height)
            continue;
        best = std::max(best, correlation(flat.a, ofA, flat.b, tile, shift));
        if (best >= enough)
            break;
    }
    return best;
}

// `exposure`: what the other picture's tones are multiplied by to be the frame's.
TileStats statsOf(const Flattened& flat, const QImage& rawA, const QImage& rawB, QRect tile, double exposure)
{
    TileStats stats;
    const Histogram tonesA = histogramOf(rawA, tile), tonesB = histogramOf(rawB, tile);
    stats.tones = std::abs(tonesA.mean() - exposure * tonesB.mean());
    stats.lineWork = backgroundWithMarks(tonesA, false) || backgroundWithMarks(tonesB, false);
    stats.dimMarks = stats.lineWork || backgroundWithMarks(tonesA, true) || backgroundWithMarks(tonesB, true);
    // Marks in either picture count, other detail only where both have some: the
    // edge of a soft shadow on blank paper is no content.
    const double n = double(tile.width()) * tile.height();
    const Moments ofA = momentsOf(flat.a, tile);
    stats.detailed = stats.lineWork || std::min(spreadOf(ofA, n), spreadOf(momentsOf(flat.b, tile), n)) >= flatSpread;
    if (stats.detailed)
        stats.correlation = bestCorrelation(flat, ofA, tile, stats.lineWork ? lineWorkAgreement : photoAgreement);
    return stats;
}

// What the other picture's tones are multiplied by to be those of the frame, where it
// covers the frame: their means' ratio.
double exposureBetween(const QImage& frame, const PictureAlignment::Warped& other)
{
    qint64 sumA = 0, sumB = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* a = frame.constScanLine(y);
        const uchar* b = other.picture.constScanLine(y);
        const uchar* covered = other.covered.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const int on = covered[x] >> 7;
            sumA += a[x] * on, sumB += b[x] * on;
        }
    }
    return sumA > 0 && sumB > 0 ? std::clamp(double(sumA) / double(sumB), 1 / maxExposure, maxExposure) : 1;
}

// How the tones of tiles count: not at all (pictures with detail enough), as they
// are (plain pictures compared as they lie), or once the other picture is brought to
// the frame's exposure (plain pictures aligned by their intensities: frames of one
// burst may be exposed apart).
enum class Tones { ignored, asTheyAre, atOneExposure };

// `coarseness`: how many frame pixels the coarser of the two pictures had for one of
// its own, so that detail only the finer one could hold is not asked of the other.
// `frameBackground`: whether the frame is mostly background (Detail::background).
void compareTiles(const QImage& frame, const PictureAlignment::Warped& other, double coarseness, Tones tones, bool paper,
                  bool frameBackground, Verdict& verdict)
{
    const bool plain = tones != Tones::ignored;
    const int longer = std::max(frame.width(), frame.height());
    const int smoothing = std::max(1, int(coarseness));
    const int radius = std::max({4, longer / 100, 4 * smoothing});
    const int side = std::max(12, longer / 48);
    Flattened flat(frame, other, smoothing, radius, side + 2 * shiftForgiven);
    // Another exposure of the same scene changes all tones alike.
    const double exposure = tones == Tones::atOneExposure ? exposureBetween(frame, other) : 1;
    // Only tiles the other picture covers whole, away from its edge by as much as
    // flattening and the shifts reach: there the edge itself, resampled, or what
    // lies beyond it would count as detail.
    CoveredWhole coveredWhole(other.covered, side / 2 + radius + shiftForgiven);
    int agreeing = 0, lineTiles = 0, nearly = 0;
    verdict.weakest = 1;
    // Text and line work: most of either picture is background with marks on it, or
    // both show a page, or most tiles with detail are (a page in a photograph, its
    // paper in shadow).
    const bool backgrounds = plain || paper || frameBackground || mostlyBackground(other.picture);
    int tilesLeft = (frame.height() / side) * (frame.width() / side);
    for (int top = 0; top + side <= frame.height(); top += side) {
        flat.makeUpTo(top + side - 1 + shiftForgiven);
        for (int left = 0; left + side <= frame.width(); left += side) {
            --tilesLeft;
            const QRect tile(left, top, side, side);
            if (!coveredWhole(tile))
                continue;
            const TileStats stats = statsOf(flat, frame, other.picture, tile, exposure);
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
            // Photographs that agree whatever the tiles left show: were each of them
            // detail that differs, and marks, the share would still hold and the
            // marks would still be too few for the rule of text.
            if (!backgrounds && 2 * lineTiles + tilesLeft < verdict.detailed
                && agreeing >= photoShare * (verdict.detailed + tilesLeft)) {
                verdict.same = true;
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

// How far frames of one burst move apart, once resized to one size: each shifted by
// a couple of per cent and turned by a degree or so, the pair by twice that, at one
// scale and with no shear. Pictures aligned by their intensities are held to it, with
// some room (frames of the calibration's bursts turned 2°, shifted 4.3 % and scaled
// 0.3 % apart): ECC fits some transform to any two pictures, and to two different
// ones it may be anything. `t` carries the frame of `size` onto itself.
bool smallMove(const QTransform& t, QSize size)
{
    constexpr double mostTurn = 3 * std::numbers::pi / 180, mostScale = 1.04, mostShear = 0.03, mostShift = 0.08;
    const double scaleX = std::hypot(t.m11(), t.m12()), scaleY = std::hypot(t.m21(), t.m22());
    const auto withinScale = [](double s) { return s > 1 / mostScale && s < mostScale; };
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const QPointF shift = t.map(centre) - centre;
    return withinScale(scaleX) && withinScale(scaleY) && std::abs(std::atan2(t.m12(), t.m11())) < mostTurn
        && std::abs(t.m11() * t.m21() + t.m12() * t.m22()) < mostShear * scaleX * scaleY
        && std::abs(shift.x()) < mostShift * size.width() && std::abs(shift.y()) < mostShift * size.height() && plausible(t);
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
Verdict compareAs(const Detail& first, const Detail& second, const QTransform& onFirst, Tones tones, Verdict verdict)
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
        const double coveredOnB = onB ? shareCovered(onB->covered) : 0;
        if (coveredOnB > verdict.covered) {
            verdict.covered = coveredOnB;
            onA = std::move(onB);
            frame = &second.grey;
            coarseness = std::max(second.scale, first.scale / enlarged);
        }
    }
    if (verdict.covered < minCovered)
        return verdict;
    const bool frameBackground = frame == &first.grey ? first.background : second.background;
    compareTiles(*frame, *onA, coarseness, tones, first.paper && second.paper, frameBackground, verdict);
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
        verdict = compareAs(first, second, transformOf(matching.alignment->homography), Tones::ignored, verdict);
        if (verdict.same)
            return verdict;
    }
    // A copy of another size, its text too small to align by, or a picture too plain
    // to hold keypoints: compared as it lies, plain pictures in their tones too.
    if (!mayLieAsTheyAre(first, second))
        return verdict;
    const QTransform scale = QTransform::fromScale(double(first.size.width()) / second.size.width(),
                                                   double(first.size.height()) / second.size.height());
    // Plain pictures are first brought onto one frame by their intensities: a burst
    // of a flat graphic or of a blurred photograph moves between frames as any other.
    if (plainPair(first, second)) {
        const std::optional<PictureAlignment::Homography> byIntensities =
            PictureAlignment::alignByIntensities(first.grey, second.grey);
        if (byIntensities && smallMove(scale.inverted() * transformOf(*byIntensities), first.size)) {
            const Verdict aligned = compareAs(first, second, transformOf(*byIntensities), Tones::atOneExposure, Verdict{});
            if (aligned.same)
                return aligned;
        }
    }
    const Verdict asTheyLie =
        compareAs(first, second, scale, plainPair(first, second) ? Tones::asTheyAre : Tones::ignored, Verdict{});
    return asTheyLie.same || !verdict.aligned ? asTheyLie : verdict;
}

Verdict compare(const Detail& first, const Detail& second)
{
    return compare(first, second, match(first, second));
}

} // namespace PictureAgreement
