#include "ui/paint/Shadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Shadow {

namespace {

// Widths of three box blurs whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal lowerCountIdeal = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
                                  / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(lowerCountIdeal));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box blur of `radius` along `count` lines of `length` samples each; the
// samples of a line lie `step` apart and the lines `lineStep` apart. The buffer
// counts as zero outside.
void boxBlur(std::vector<float>& data, int length, int count, int step, int lineStep, int radius)
{
    if (radius <= 0)
        return;
    std::vector<float> line(static_cast<size_t>(length));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < count; ++l) {
        float* base = data.data() + size_t(l) * size_t(lineStep);
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = base[size_t(i) * size_t(step)];
        float sum = 0;
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            base[size_t(i) * size_t(step)] = sum * scale;
            if (i + radius + 1 < length)
                sum += line[size_t(i + radius + 1)];
            if (i - radius >= 0)
                sum -= line[size_t(i - radius)];
        }
    }
}

// std::lround() for the non-negative values here, without a library call per
// channel (a shadow has every pixel of its padded tile to convert): a float plus a
// half is exact as a double, so truncating it rounds half away from zero as well.
int rounded(float value)
{
    return int(double(value) + 0.5);
}

} // namespace

Cast cast(const QImage& source, const QColor& color, qreal radius)
{
    const qreal dpr = source.devicePixelRatio();
    const qreal sigma = std::max<qreal>(radius, 0) / 2 * dpr;
    const int pad = int(std::ceil(3 * sigma));
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = src.width() + 2 * pad;
    const int height = src.height() + 2 * pad;

    std::vector<float> alpha(size_t(width) * size_t(height), 0.0f);
    for (int y = 0; y < src.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            alpha[size_t(y + pad) * size_t(width) + size_t(x + pad)] = float(qAlpha(row[x]));
    }
    if (sigma > 0) {
        for (int boxWidth : boxWidths(sigma)) {
            const int r = (boxWidth - 1) / 2;
            boxBlur(alpha, width, height, 1, width, r);
            boxBlur(alpha, height, width, width, 1, r);
        }
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const float colorAlpha = float(color.alphaF());
    const int red = color.red();
    const int green = color.green();
    const int blue = color.blue();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(alpha[size_t(y) * size_t(width) + size_t(x)] / 255.0f, 0.0f, 1.0f) * colorAlpha;
            row[x] = qRgba(rounded(float(red) * a), rounded(float(green) * a), rounded(float(blue) * a), rounded(255 * a));
        }
    }
    image.setDevicePixelRatio(dpr);
    return {image, QPointF(-pad / dpr, -pad / dpr)};
}

} // namespace Shadow
