#include "imaging/FeaturePrint.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace FeaturePrint {

namespace {

constexpr int grid = 64;
constexpr int cellCount = grid * grid;
constexpr double fade = 0.4;
constexpr int lowFrequencies = 4;
constexpr int textureFrequencies = 6;
// The texture leaves out the two lowest rings of frequencies: the layout holds them.
constexpr int textureSkipped = 2;
constexpr int edgeRegions = 5;
constexpr int edgeOrientations = 8;
// At full strength colour weighs this share of the other parts together: a grey
// copy of a colourful picture then lies about 0.31 from it.
constexpr double colourShare = 0.32;
// The root-mean-square chroma (0 to about 0.6) at which colour counts fully.
constexpr double fullColour = 0.08;
// Less luma spread than this (on 0 to 1) is a flat picture.
constexpr double flatSpread = 1.0 / 1024;

using Plane = std::vector<double>;
using Part = std::vector<double>;

struct Planes
{
    Plane luma = Plane(cellCount);
    Plane blue = Plane(cellCount);
    Plane red = Plane(cellCount);
};

// Mean luma and chroma (Y, Cb, Cr on 0 to 1) of each cell; pictures smaller than
// the grid are first stretched to it. What is see-through is seen on white, as a
// page or a file manager shows it, whatever colour the file keeps beneath.
Planes planesOf(const QImage& picture)
{
    QImage image = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32);
    if (image.width() < grid || image.height() < grid)
        image = image.scaled(grid, grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = image.width();
    const int h = image.height();
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        column[std::size_t(x)] = int(qint64(x) * grid / w);
    std::vector<double> r(cellCount), g(cellCount), b(cellCount);
    std::vector<int> counts(cellCount);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int row = int(qint64(y) * grid / h) * grid;
        for (int x = 0; x < w; ++x) {
            const std::size_t cell = std::size_t(row + column[std::size_t(x)]);
            const int white = 255 - qAlpha(line[x]);
            r[cell] += qRed(line[x]) + white;
            g[cell] += qGreen(line[x]) + white;
            b[cell] += qBlue(line[x]) + white;
            ++counts[cell];
        }
    }
    Planes planes;
    for (std::size_t i = 0; i < cellCount; ++i) {
        const double scale = 1.0 / (255.0 * counts[i]);
        const double luma = (0.299 * r[i] + 0.587 * g[i] + 0.114 * b[i]) * scale;
        planes.luma[i] = luma;
        planes.blue[i] = 0.564 * (b[i] * scale - luma);
        planes.red[i] = 0.713 * (r[i] * scale - luma);
    }
    return planes;
}

double fadeAt(double t)
{
    const double edge = std::min(t, 1 - t);
    return edge >= fade ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
}

const Plane& window()
{
    static const Plane table = [] {
        Plane w(cellCount);
        for (int y = 0; y < grid; ++y) {
            for (int x = 0; x < grid; ++x)
                w[std::size_t(y * grid + x)] = fadeAt((x + 0.5) / grid) * fadeAt((y + 0.5) / grid);
        }
        return w;
    }();
    return table;
}

struct Spread
{
    double mean = 0;
    double deviation = 0;
};

// Mean and standard deviation of the luma as the window sees it.
Spread spreadOf(const Plane& luma)
{
    const Plane& w = window();
    double weights = 0, sum = 0;
    for (std::size_t i = 0; i < cellCount; ++i) {
        weights += w[i];
        sum += w[i] * luma[i];
    }
    Spread spread{sum / weights, 0};
    double squares = 0;
    for (std::size_t i = 0; i < cellCount; ++i)
        squares += w[i] * (luma[i] - spread.mean) * (luma[i] - spread.mean);
    spread.deviation = std::sqrt(squares / weights);
    return spread;
}

// The plane less `offset`, through the window.
Plane windowed(const Plane& plane, double offset)
{
    const Plane& w = window();
    Plane out(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i)
        out[i] = (plane[i] - offset) * w[i];
    return out;
}

// The orthonormal DCT-II coefficients of the lowest frequencies, row-major.
Part lowestFrequencies(const Plane& plane)
{
    static const std::vector<double> basis = [] {
        std::vector<double> b(lowFrequencies * grid);
        for (int k = 0; k < lowFrequencies; ++k) {
            const double scale = std::sqrt((k == 0 ? 1.0 : 2.0) / grid);
            for (int n = 0; n < grid; ++n)
                b[std::size_t(k * grid + n)] = scale * std::cos(std::numbers::pi * (2 * n + 1) * k / (2.0 * grid));
        }
        return b;
    }();
    std::vector<double> rows(grid * lowFrequencies);
    for (int y = 0; y < grid; ++y) {
        for (int u = 0; u < lowFrequencies; ++u) {
            double sum = 0;
            for (int x = 0; x < grid; ++x)
                sum += plane[std::size_t(y * grid + x)] * basis[std::size_t(u * grid + x)];
            rows[std::size_t(y * lowFrequencies + u)] = sum;
        }
    }
    Part out;
    for (int v = 0; v < lowFrequencies; ++v) {
        for (int u = 0; u < lowFrequencies; ++u) {
            double sum = 0;
            for (int y = 0; y < grid; ++y)
                sum += rows[std::size_t(y * lowFrequencies + u)] * basis[std::size_t(v * grid + y)];
            out.push_back(sum);
        }
    }
    return out;
}

// DFT magnitudes for horizontal frequencies 0 to 5 and vertical ones -5 to 5,
// each pair once (a real plane's spectrum is symmetric), without the lowest rings.
Part spectrumMagnitudes(const Plane& plane)
{
    using Complex = std::complex<double>;
    static const std::vector<Complex> turns = [] {
        std::vector<Complex> t(grid);
        for (int k = 0; k < grid; ++k)
            t[std::size_t(k)] = std::polar(1.0, -2 * std::numbers::pi * k / grid);
        return t;
    }();
    constexpr int top = textureFrequencies;
    std::vector<Complex> rows(grid * top);
    for (int y = 0; y < grid; ++y) {
        for (int u = 0; u < top; ++u) {
            Complex sum = 0;
            for (int x = 0; x < grid; ++x)
                sum += plane[std::size_t(y * grid + x)] * turns[std::size_t(u * x % grid)];
            rows[std::size_t(y * top + u)] = sum;
        }
    }
    Part out;
    for (int u = 0; u < top; ++u) {
        for (int v = 1 - top; v < top; ++v) {
            if ((u == 0 && v <= 0) || std::max(u, std::abs(v)) < textureSkipped)
                continue;
            Complex sum = 0;
            for (int y = 0; y < grid; ++y)
                sum += rows[std::size_t(y * top + u)] * turns[std::size_t(((v * y) % grid + grid) % grid)];
            out.push_back(std::abs(sum));
        }
    }
    return out;
}

double lengthOf(std::span<const double> values)
{
    double squares = 0;
    for (const double value : values)
        squares += value * value;
    return std::sqrt(squares);
}

// Gradient strength by region and orientation (0 to 180°), each gradient shared
// between its two nearest regions on each axis and its two nearest orientations.
Part gradientsOf(const Plane& luma)
{
    const Plane& w = window();
    Part bins(edgeRegions * edgeRegions * edgeOrientations);
    constexpr double regionSize = double(grid) / edgeRegions;
    for (int y = 1; y < grid - 1; ++y) {
        for (int x = 1; x < grid - 1; ++x) {
            const std::size_t at = std::size_t(y * grid + x);
            const double dx = luma[at + 1] - luma[at - 1];
            const double dy = luma[at + grid] - luma[at - grid];
            const double strength = std::hypot(dx, dy) * w[at];
            if (strength <= 0)
                continue;
            double angle = std::atan2(dy, dx);
            if (angle < 0)
                angle += std::numbers::pi;
            const double o = angle / std::numbers::pi * edgeOrientations - 0.5;
            const int o0 = int(std::floor(o));
            const double oShare = o - o0;
            const int orientations[2] = {(o0 + edgeOrientations) % edgeOrientations, (o0 + 1) % edgeOrientations};
            const double fx = (x + 0.5) / regionSize - 0.5;
            const double fy = (y + 0.5) / regionSize - 0.5;
            const int x0 = int(std::floor(fx));
            const int y0 = int(std::floor(fy));
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const int rx = x0 + i;
                    const int ry = y0 + j;
                    if (rx < 0 || ry < 0 || rx >= edgeRegions || ry >= edgeRegions)
                        continue;
                    const double share = (i ? fx - x0 : 1 - (fx - x0)) * (j ? fy - y0 : 1 - (fy - y0)) * strength;
                    const std::size_t region = std::size_t((ry * edgeRegions + rx) * edgeOrientations);
                    bins[region + std::size_t(orientations[0])] += share * (1 - oShare);
                    bins[region + std::size_t(orientations[1])] += share * oShare;
                }
            }
        }
    }
    return bins;
}

// The gradients of each region scaled to unit length, with the mean region's
// strength as a floor so that nearly flat regions stay small.
Part edgesOf(const Plane& luma)
{
    Part bins = gradientsOf(luma);
    const auto region = [&](std::size_t r) { return std::span(bins).subspan(r * edgeOrientations, edgeOrientations); };
    constexpr std::size_t regions = edgeRegions * edgeRegions;
    std::vector<double> lengths(regions);
    double mean = 0;
    for (std::size_t r = 0; r < regions; ++r) {
        lengths[r] = lengthOf(region(r));
        mean += lengths[r] / regions;
    }
    if (mean > 0) {
        for (std::size_t r = 0; r < regions; ++r) {
            for (double& value : region(r))
                value /= std::hypot(lengths[r], mean);
        }
    }
    return bins;
}

// The part at unit length times `weight`; a part of zeros stays zeros.
void append(QByteArray& data, const Part& part, double weight)
{
    const double length = lengthOf(part);
    for (const double value : part) {
        const float scaled = length > 0 ? float(weight * value / length) : 0.0f;
        data.append(reinterpret_cast<const char*>(&scaled), sizeof scaled);
    }
}

} // namespace

std::optional<Observation> of(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const Planes planes = planesOf(image);
    const Spread spread = spreadOf(planes.luma);
    if (spread.deviation < flatSpread)
        return std::nullopt;
    const Plane luma = windowed(planes.luma, spread.mean);
    Part colour = lowestFrequencies(windowed(planes.blue, 0));
    const Part red = lowestFrequencies(windowed(planes.red, 0));
    colour.insert(colour.end(), red.begin(), red.end());
    Part layout = lowestFrequencies(luma);
    layout.erase(layout.begin());

    const double colourStrength = std::min(1.0, lengthOf(colour) / grid / fullColour);
    const double othersLength = std::sqrt(3.0);
    QByteArray data;
    data.reserve(length * qsizetype(sizeof(float)));
    append(data, layout, 1);
    append(data, edgesOf(planes.luma), 1);
    append(data, spectrumMagnitudes(luma), 1);
    append(data, colour, colourShare * othersLength * colourStrength);
    return Observation{int(ElementType::float32), data};
}

} // namespace FeaturePrint
