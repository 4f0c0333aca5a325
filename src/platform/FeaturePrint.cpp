/*
 * Computes the print by averaging the picture's luma over a 32 × 32 grid and running a separable
 * DCT (rows, then columns) with a cached cosine table. It keeps the 6 × 6 lowest frequencies less
 * the constant one as 35 floats, 140 bytes in the machine's byte order.
 */
#include "platform/FeaturePrint.h"

#include <QImage>

#include <array>
#include <cmath>
#include <numbers>

namespace FeaturePrint {

namespace {

using Cells = std::array<double, cells * cells>;

// Mean luma of each cell; pictures smaller than the grid are first stretched to it.
Cells lumaCells(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Stretching gives every cell at least one pixel, so the division below never divides by zero;
    // a 20 × 100 picture becomes 32 × 32, its aspect ignored.
    if (image.width() < cells || image.height() < cells)
        image = image.scaled(cells, cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = image.width();
    const int h = image.height();
    Cells sums {};
    std::array<int, cells * cells> counts {};
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Pixels map to cells by integer scaling: with h = 64, rows 0 and 1 fall in cell row 0,
        // and rows 62 and 63 in cell row 31.
        const int row = y * cells / h;
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            const int cell = row * cells + x * cells / w;
            sums[cell] += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            ++counts[cell];
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] /= counts[i];
    return sums;
}

// basis[k][n]: the orthonormal DCT-II basis of frequency k at sample n.
using Basis = std::array<std::array<double, cells>, frequencies>;

const Basis& basis()
{
    static const Basis table = [] {
        Basis b {};
        for (int k = 0; k < frequencies; ++k) {
            // Orthonormal scaling: sqrt(1/32) for the constant row, sqrt(2/32) for the others.
            const double scale = std::sqrt((k == 0 ? 1.0 : 2.0) / cells);
            for (int n = 0; n < cells; ++n)
                b[k][n] = scale * std::cos(std::numbers::pi * (2 * n + 1) * k / (2.0 * cells));
        }
        return b;
    }();
    return table;
}

} // namespace

std::optional<Observation> of(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const Cells luma = lumaCells(image);
    const Basis& b = basis();
    // Rows first: rowFreq[y][u] = sum over x of luma[y][x] * b[u][x].
    std::array<std::array<double, frequencies>, cells> rowFreq {};
    for (int y = 0; y < cells; ++y) {
        for (int u = 0; u < frequencies; ++u) {
            double sum = 0;
            for (int x = 0; x < cells; ++x)
                sum += luma[std::size_t(y * cells + x)] * b[u][x];
            rowFreq[y][u] = sum;
        }
    }
    QByteArray data;
    data.reserve(length * qsizetype(sizeof(float)));
    // Summing columns of the row results gives the 2-D coefficient (u, v), written with v outer
    // and u inner; skipping (0, 0) leaves 35 numbers.
    for (int v = 0; v < frequencies; ++v) {
        for (int u = 0; u < frequencies; ++u) {
            if (u == 0 && v == 0)
                continue;
            double sum = 0;
            for (int y = 0; y < cells; ++y)
                sum += rowFreq[y][u] * b[v][y];
            const float value = float(sum);
            data.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    }
    return Observation{int(ElementType::float32), data};
}

} // namespace FeaturePrint
