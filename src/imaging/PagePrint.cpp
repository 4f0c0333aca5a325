#include "imaging/PagePrint.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace PagePrint {

namespace {

constexpr int mapRows = 64;
constexpr int mapColumns = 32;
constexpr int rowBins = 192;
constexpr int columnBins = 96;
// The print covers the ink within this many spreads of its centre on each axis.
constexpr double reach = 2.0;
constexpr int smoothing = 2;

// What makes a picture a page, on luma 0 to 255: paper at least this light …
constexpr int lightestInk = 128;
// … covering at least this share of the picture within `paperBand` of its tone …
constexpr double paperShare = 0.5;
constexpr int paperBand = 24;
// … with marks darker than the paper by `markContrast` on this share of it …
constexpr int markContrast = 60;
constexpr double fewestMarks = 0.002;
constexpr double mostMarks = 0.4;
// … thin marks, not areas: at most this share of them in solid blocks of 8 × 8
// pixels (a window's frame, a photograph, an icon's body) …
constexpr double mostSolid = 0.1;
constexpr int block = 8;
// … and little colour: mean of max − min of the three channels.
constexpr double mostColour = 12;
// Ink is measured as a share of the paper's tone (how much of the light the paper
// sends back it absorbs), so a scan with less light or a grey cast reads alike.
// A pixel this dark is part of a mark.
constexpr double markShare = 0.12;
constexpr double largestSkew = 2.5; // degrees
constexpr double skewStep = 0.25;

struct Grey
{
    int width = 0;
    int height = 0;
    std::vector<quint8> luma;
    double colour = 0; // mean max − min of the channels
};

// Luma of every `step`th pixel of every `step`th line of an RGB32 or premultiplied
// ARGB32 image; what is see-through is seen on white.
Grey greyOf(const QImage& image, int step)
{
    Grey grey{(image.width() + step - 1) / step, (image.height() + step - 1) / step, {}, 0};
    grey.luma.resize(std::size_t(grey.width) * std::size_t(grey.height));
    qint64 colour = 0;
    for (int y = 0; y < grey.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y * step));
        quint8* out = &grey.luma[std::size_t(y) * std::size_t(grey.width)];
        for (int x = 0; x < grey.width; ++x) {
            const QRgb pixel = line[x * step];
            const int white = 255 - qAlpha(pixel);
            const int r = qRed(pixel) + white, g = qGreen(pixel) + white, b = qBlue(pixel) + white;
            out[x] = quint8(std::min(255, (77 * r + 150 * g + 29 * b) >> 8));
            colour += std::max({r, g, b}) - std::min({r, g, b});
        }
    }
    grey.colour = double(colour) / std::max<std::size_t>(1, grey.luma.size());
    return grey;
}

// The share of the marks (pixels darker than `markBelow`) that lie in blocks
// that are all but entirely marks.
double solidShare(const Grey& grey, int markBelow)
{
    int marks = 0;
    int solid = 0;
    for (int by = 0; by + block <= grey.height; by += block) {
        for (int bx = 0; bx + block <= grey.width; bx += block) {
            int inBlock = 0;
            for (int y = by; y < by + block; ++y) {
                const quint8* line = &grey.luma[std::size_t(y) * std::size_t(grey.width) + std::size_t(bx)];
                for (int x = 0; x < block; ++x)
                    inBlock += line[x] < markBelow;
            }
            marks += inBlock;
            if (inBlock >= block * block * 9 / 10)
                solid += inBlock;
        }
    }
    return marks > 0 ? double(solid) / marks : 0;
}

struct Paper
{
    int tone = 0; // the paper's luma
};

// The paper's tone; nothing when the picture is no page.
std::optional<Paper> paperOf(const Grey& grey)
{
    std::array<int, 256> histogram{};
    for (const quint8 value : grey.luma)
        ++histogram[value];
    const double total = double(grey.luma.size());
    int tone = lightestInk;
    int best = -1;
    for (int t = lightestInk; t < 256; ++t) {
        int band = 0;
        for (int v = std::max(0, t - paperBand / 2); v <= std::min(255, t + paperBand / 2); ++v)
            band += histogram[std::size_t(v)];
        if (band > best)
            best = band, tone = t;
    }
    int marks = 0;
    for (int v = 0; v < tone - markContrast; ++v)
        marks += histogram[std::size_t(v)];
    if (best < paperShare * total || marks < fewestMarks * total || marks > mostMarks * total || grey.colour > mostColour
        || solidShare(grey, tone - markContrast) > mostSolid)
        return std::nullopt;
    return Paper{tone};
}

struct Ink
{
    float x;
    float y;
    float weight;
};

// The ink of every pixel next to a mark (a pixel at least `markShare` dark),
// as it is: a blur spreads a stroke's ink over more pixels without changing its
// sum, and the paper around the marks, noise and grain, is left out.
std::vector<Ink> inkOf(const Grey& grey, const Paper& paper)
{
    const int w = grey.width, h = grey.height;
    const int markBelow = int(std::floor(paper.tone * (1 - markShare)));
    std::vector<quint8> near(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (grey.luma[std::size_t(y) * std::size_t(w) + std::size_t(x)] >= markBelow)
                continue;
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                    near[std::size_t(ny) * std::size_t(w) + std::size_t(nx)] = 1;
            }
        }
    }
    std::vector<Ink> ink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const int dark = paper.tone - grey.luma[at];
            if (near[at] && dark > 0)
                ink.push_back({float(x), float(y), float(double(dark) / paper.tone)});
        }
    }
    return ink;
}

// The turn (radians) that lines the ink up into the sharpest rows.
double skewOf(const std::vector<Ink>& ink, int width, int height)
{
    const int span = height + width;
    std::vector<float> rows(std::size_t(2 * span));
    double bestScore = -1;
    double bestAngle = 0;
    for (int step = 0; step <= int(2 * largestSkew / skewStep); ++step) {
        // 0, +s, −s, +2s … so that the upright page wins a tie.
        const double degrees = ((step + 1) / 2) * skewStep * (step % 2 ? 1 : -1);
        const double slope = std::tan(degrees * std::numbers::pi / 180);
        std::fill(rows.begin(), rows.end(), 0.0f);
        for (const Ink& point : ink) {
            const int row = int(std::lround(point.y - point.x * slope)) + span;
            rows[std::size_t(std::clamp(row, 0, 2 * span - 1))] += point.weight;
        }
        double score = 0;
        for (const float count : rows)
            score += double(count) * count;
        if (score > bestScore)
            bestScore = score, bestAngle = degrees * std::numbers::pi / 180;
    }
    return bestAngle;
}

// Adds `weight` at `at` (bins 0 to `bins`, centres at half steps), shared
// between the two nearest bins.
void splat(std::span<double> bins, double at, double weight)
{
    const double f = at - 0.5;
    const int low = int(std::floor(f));
    const double share = f - low;
    if (low >= 0 && low < int(bins.size()))
        bins[std::size_t(low)] += weight * (1 - share);
    if (low + 1 >= 0 && low + 1 < int(bins.size()))
        bins[std::size_t(low + 1)] += weight * share;
}

// Each value shared with its neighbours by 1 : 2 : 1, `times` over, along `lines`
// lines of `count` values (`step` apart within a line, lines `lineStep` apart):
// a shift by a fraction of a bin then changes little.
void smooth(std::vector<double>& values, std::size_t count, std::size_t step, std::size_t lines, std::size_t lineStep,
            int times)
{
    std::vector<double> line(count);
    for (std::size_t l = 0; l < lines; ++l) {
        double* first = &values[l * lineStep];
        for (int t = 0; t < times; ++t) {
            for (std::size_t i = 0; i < count; ++i)
                line[i] = first[i * step];
            for (std::size_t i = 0; i < count; ++i) {
                const double before = line[i == 0 ? 0 : i - 1];
                const double after = line[i + 1 == count ? i : i + 1];
                first[i * step] = (before + 2 * line[i] + after) / 4;
            }
        }
    }
}

// `values` less their mean, at unit length, appended to `print`.
void append(std::vector<float>& print, std::span<const double> values)
{
    double mean = 0;
    for (const double v : values)
        mean += v / double(values.size());
    double squares = 0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    const double scale = squares > 0 ? 1 / std::sqrt(3 * squares) : 0;
    for (const double v : values)
        print.push_back(float((v - mean) * scale));
}

// The picture in a format the page test reads; null when it is too small to be one.
QImage comparable(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 16 || picture.height() < 16)
        return {};
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace

bool showsPage(const QImage& picture)
{
    const QImage image = comparable(picture);
    return !image.isNull() && paperOf(greyOf(image, 4)) && paperOf(greyOf(image, 1));
}

std::optional<std::vector<float>> of(const QImage& picture)
{
    const QImage image = comparable(picture);
    if (image.isNull())
        return std::nullopt;
    // Most pictures are no page: every fourth pixel of every fourth line tells.
    if (!paperOf(greyOf(image, 4)))
        return std::nullopt;
    const Grey grey = greyOf(image, 1);
    const std::optional<Paper> paper = paperOf(grey);
    if (!paper)
        return std::nullopt;
    const std::vector<Ink> ink = inkOf(grey, *paper);
    const double angle = skewOf(ink, grey.width, grey.height);
    const double c = std::cos(angle), s = std::sin(angle);

    double weights = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
    std::vector<std::pair<double, double>> upright(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i) {
        const double x = ink[i].x * c + ink[i].y * s;
        const double y = ink[i].y * c - ink[i].x * s;
        upright[i] = {x, y};
        const double w = ink[i].weight;
        weights += w, sumX += w * x, sumY += w * y, sumXX += w * x * x, sumYY += w * y * y;
    }
    if (weights <= 0)
        return std::nullopt;
    const double cx = sumX / weights, cy = sumY / weights;
    const double sx = std::sqrt(std::max(0.0, sumXX / weights - cx * cx));
    const double sy = std::sqrt(std::max(0.0, sumYY / weights - cy * cy));
    if (sx < 2 || sy < 2)
        return std::nullopt;

    std::vector<double> map(mapRows * mapColumns), rows(rowBins), columns(columnBins);
    for (std::size_t i = 0; i < ink.size(); ++i) {
        // 0 to 1 across the reach of the ink on each axis.
        const double u = ((upright[i].first - cx) / sx / reach + 1) / 2;
        const double v = ((upright[i].second - cy) / sy / reach + 1) / 2;
        const double w = ink[i].weight;
        splat(rows, v * rowBins, w);
        splat(columns, u * columnBins, w);
        const double f = v * mapRows - 0.5;
        const int row = int(std::floor(f));
        for (const auto& [r, share] : {std::pair{row, 1 - (f - row)}, std::pair{row + 1, f - row}}) {
            if (r >= 0 && r < mapRows)
                splat(std::span(map).subspan(std::size_t(r * mapColumns), mapColumns), u * mapColumns, w * share);
        }
    }
    smooth(rows, rowBins, 1, 1, 0, smoothing);
    smooth(columns, columnBins, 1, 1, 0, smoothing);
    smooth(map, mapColumns, 1, mapRows, mapColumns, smoothing);
    smooth(map, mapRows, mapColumns, mapColumns, 1, smoothing);
    std::vector<float> print;
    print.reserve(length);
    append(print, map);
    append(print, rows);
    append(print, columns);
    return print;
}

float apart(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty() || a.size() != b.size())
        return std::numeric_limits<float>::infinity();
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

bool samePage(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return apart(a, b) < sameLimit;
}

} // namespace PagePrint
