#include "platform/PictureAgreement.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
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

// A plane of numbers over the frame.
struct Plane
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Plane planeOf(const QImage& grey)
{
    Plane plane{grey.width(), grey.height(), std::vector<float>(std::size_t(grey.width()) * std::size_t(grey.height()))};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        std::copy(line, line + grey.width(), plane.values.begin() + std::ptrdiff_t(y) * grey.width());
    }
    return plane;
}

// Sums over rectangles in constant time.
class Integral
{
public:
    Integral(const Plane& plane, const std::vector<float>& weight)
        : m_width(plane.width + 1)
        , m_sum(std::size_t(m_width) * std::size_t(plane.height + 1))
        , m_count(m_sum.size())
    {
        for (int y = 0; y < plane.height; ++y) {
            double row = 0, rowCount = 0;
            for (int x = 0; x < plane.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(plane.width) + std::size_t(x);
                row += double(plane.values[i]) * weight[i];
                rowCount += weight[i];
                m_sum[index(x + 1, y + 1)] = m_sum[index(x + 1, y)] + row;
                m_count[index(x + 1, y + 1)] = m_count[index(x + 1, y)] + rowCount;
            }
        }
    }

    // The weighted mean over the square of `radius` about (x, y), within the plane.
    double mean(int x, int y, int radius, int width, int height) const
    {
        const int x0 = std::max(0, x - radius), x1 = std::min(width, x + radius + 1);
        const int y0 = std::max(0, y - radius), y1 = std::min(height, y + radius + 1);
        const double count = box(m_count, x0, y0, x1, y1);
        return count > 0 ? box(m_sum, x0, y0, x1, y1) / count : 0;
    }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }
    double box(const std::vector<double>& table, int x0, int y0, int x1, int y1) const
    {
        return table[index(x1, y1)] - table[index(x0, y1)] - table[index(x1, y0)] + table[index(x0, y0)];
    }

    int m_width;
    std::vector<double> m_sum;
    std::vector<double> m_count;
};

// Each pixel, smoothed over `smoothing`, less the mean of its neighbourhood of
// `radius`, where `covered`.
Plane flattened(const Plane& picture, const std::vector<float>& covered, int smoothing, int radius)
{
    const Integral integral(picture, covered);
    Plane flat{picture.width, picture.height, std::vector<float>(picture.values.size())};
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
void compareTiles(const QImage& frame, const PictureAlignment::Warped& other, double coarseness, bool plain, Verdict& verdict)
{
    const Plane rawA = planeOf(frame);
    const Plane rawB = planeOf(other.picture);
    const Plane mask = planeOf(other.covered);
    std::vector<float> covered(mask.values.size());
    std::transform(mask.values.begin(), mask.values.end(), covered.begin(), [](float v) { return v > 127 ? 1.0f : 0.0f; });
    const int longer = std::max(frame.width(), frame.height());
    const int smoothing = std::max(1, int(coarseness));
    const int radius = std::max({4, longer / 100, 4 * smoothing});
    const Plane a = flattened(rawA, covered, smoothing, radius);
    const Plane b = flattened(rawB, covered, smoothing, radius);
    const int side = std::max(12, longer / 48);
    const Integral coverage(mask, std::vector<float>(mask.values.size(), 1.0f));
    int agreeing = 0, lineTiles = 0, nearly = 0;
    verdict.weakest = 1;
    // Text and line work: most of either picture is background with marks on it,
    // or most tiles with detail are (a page in a photograph, its paper in shadow).
    const bool backgrounds = plain || mostlyBackground(frame) || mostlyBackground(other.picture);
    for (int top = 0; top + side <= frame.height(); top += side) {
        for (int left = 0; left + side <= frame.width(); left += side) {
            const QRect tile(left, top, side, side);
            // Only tiles the other picture covers whole, away from its edge by as much
            // as flattening and the shifts reach: there the edge itself, resampled,
            // or what lies beyond it would count as detail.
            const int reach = side / 2 + radius + shiftForgiven;
            const QPoint centre(left + side / 2, top + side / 2);
            if (!QRect(QPoint(0, 0), frame.size()).contains(QRect(centre - QPoint(reach, reach), QSize(2 * reach, 2 * reach)))
                || coverage.mean(centre.x(), centre.y(), reach, frame.width(), frame.height()) < 254)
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
        }
    }
    verdict.lineWork = backgrounds || lineTiles * 2 >= verdict.detailed;
    if (verdict.lineWork)
        verdict.same = verdict.disagreeing == nearly && nearly * nearlyShare <= verdict.detailed;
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
    compareTiles(*frame, *onA, coarseness, plain, verdict);
    return verdict;
}

} // namespace

qsizetype Detail::bytes() const
{
    return grey.sizeInBytes() + qsizetype(keypoints.points.size() * sizeof(float) + keypoints.descriptors.size());
}

Detail detailOf(const QImage& picture)
{
    if (picture.isNull())
        return {};
    Detail detail;
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int longer = std::max(grey.width(), grey.height());
    if (longer > detailSide)
        grey = grey.scaled(detailSide, detailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (longer < smallestDetail)
        grey = grey.scaled(smallestDetail, smallestDetail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    detail.scale = double(std::max(grey.width(), grey.height())) / longer;
    std::optional<PictureAlignment::Keypoints> keypoints = PictureAlignment::keypointsOf(grey);
    if (!keypoints)
        return {};
    detail.grey = std::move(grey);
    detail.keypoints = std::move(*keypoints);
    return detail;
}

Verdict compare(const Detail& first, const Detail& second)
{
    Verdict verdict;
    if (first.isEmpty() || second.isEmpty())
        return verdict;
    if (const std::optional<PictureAlignment::Alignment> alignment = PictureAlignment::align(first.keypoints, second.keypoints)) {
        const QTransform onFirst = transformOf(alignment->homography);
        verdict.inliers = int(alignment->inliers.size());
        verdict.aligned = verdict.inliers >= minInliers && spread(alignment->inliers, first.grey.size()) && plausible(onFirst);
        if (verdict.aligned)
            verdict = compareAs(first, second, onFirst, false, verdict);
        if (verdict.same)
            return verdict;
    }
    // A copy of another size, its text too small to align by, or a picture too plain
    // to hold keypoints: compared as it lies, plain pictures in their tones too.
    const double ratioA = double(first.grey.width()) / first.grey.height();
    const double ratioB = double(second.grey.width()) / second.grey.height();
    if (std::abs(ratioA / ratioB - 1) >= sameShape)
        return verdict;
    const bool plain = std::min(first.keypoints.count(), second.keypoints.count()) < plainKeypoints;
    // A photograph of the same size with keypoints enough that no homography fits
    // is another scene.
    const bool resized = std::max(first.scale, second.scale) >= 1.4 * std::min(first.scale, second.scale);
    if (!plain && !resized && !mostlyBackground(first.grey) && !mostlyBackground(second.grey))
        return verdict;
    const QTransform scale = QTransform::fromScale(double(first.grey.width()) / second.grey.width(),
                                                   double(first.grey.height()) / second.grey.height());
    const Verdict asItLies = compareAs(first, second, scale, plain, Verdict{});
    return asItLies.same || !verdict.aligned ? asItLies : verdict;
}

} // namespace PictureAgreement
