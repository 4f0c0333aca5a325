#include "imaging/PhotographedPage.h"

#include "imaging/PagePrint.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace PhotographedPage {

namespace {

// The page is looked for in the picture scaled to this longer side.
constexpr int gridSide = 128;
// The page is found and flattened on a picture no larger than this on its longer side,
// whatever size it is given at: its planes stay a few megabytes.
constexpr int largestSide = 512;
// A light dimmer than this in any channel is no white light to measure paper by.
constexpr double dimmestLight = 8;
// The light is the mean colour of this brightest share of the picture.
constexpr double lightShare = 0.03;
// Paper: at least this share of the light's brightness …
constexpr double dimmestPaper = 0.35;
// … and its colour, once the light's colour is taken out, this near to grey
// ((max − min) / max of the three channels).
constexpr double mostPaperColour = 0.2;
// A page covers at least this share of the picture …
constexpr double smallestPage = 0.2;
// … and fills the quadrilateral through its corners to within this share.
constexpr double quadrilateralFit = 0.12;
// Paper is what is at least this share of the brightest within `paperReach`
// pixels; its tone is the mean of the paper within `toneReach` pixels.
constexpr float paperOfBrightest = 0.7f;
constexpr int paperReach = 3;
constexpr int toneReach = 4;
// The page found is cut by this share of its sides: the edge of the desk around it
// would read as a frame of ink.
constexpr double edge = 0.025;

struct Grid
{
    int width = 0;
    int height = 0;
    std::vector<quint8> paper; // 1 for paper, then 2 for the page
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
};

int lumaOf(QRgb pixel)
{
    return (77 * qRed(pixel) + 150 * qGreen(pixel) + 29 * qBlue(pixel)) >> 8;
}

// The mean colour of the brightest pixels.
std::array<double, 3> lightOf(const QImage& small)
{
    std::array<int, 256> histogram{};
    for (int y = 0; y < small.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x)
            ++histogram[std::size_t(lumaOf(line[x]))];
    }
    const int wanted = std::max(1, int(lightShare * small.width() * small.height()));
    int brightest = 255;
    for (int counted = 0; brightest > 0 && (counted += histogram[std::size_t(brightest)]) < wanted;)
        --brightest;
    std::array<double, 3> sum{};
    int count = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            if (lumaOf(line[x]) < brightest)
                continue;
            sum[0] += qRed(line[x]), sum[1] += qGreen(line[x]), sum[2] += qBlue(line[x]);
            ++count;
        }
    }
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

Grid paperOf(const QImage& small, const std::array<double, 3>& light)
{
    Grid grid{small.width(), small.height(), std::vector<quint8>(std::size_t(small.width()) * std::size_t(small.height()))};
    for (int y = 0; y < grid.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < grid.width; ++x) {
            const double r = qRed(line[x]) / light[0], g = qGreen(line[x]) / light[1], b = qBlue(line[x]) / light[2];
            const double most = std::max({r, g, b}), least = std::min({r, g, b});
            grid.paper[grid.at(x, y)] = most >= dimmestPaper && most - least <= mostPaperColour * most;
        }
    }
    return grid;
}

// Gives every pixel from `start` on that `belongs` reaches through its four
// neighbours the label `mark` (0 is none yet); returns how many it labelled.
template<typename Belongs>
int flood(const Grid& grid, std::size_t start, std::vector<int>& labels, int mark, const Belongs& belongs)
{
    std::vector<std::size_t> stack{start};
    labels[start] = mark;
    int size = 0;
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        ++size;
        const int x = int(at % std::size_t(grid.width)), y = int(at / std::size_t(grid.width));
        for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
            if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height)
                continue;
            const std::size_t n = grid.at(nx, ny);
            if (labels[n] == 0 && belongs(n)) {
                labels[n] = mark;
                stack.push_back(n);
            }
        }
    }
    return size;
}

// Marks with 2 the largest region of paper and everything it encloses; returns
// its size in pixels.
int markPage(Grid& grid)
{
    std::vector<int> regions(grid.paper.size(), 0);
    int largest = 0, largestRegion = 0, next = 0;
    for (std::size_t i = 0; i < grid.paper.size(); ++i) {
        if (!grid.paper[i] || regions[i] != 0)
            continue;
        const int size = flood(grid, i, regions, ++next, [&](std::size_t n) { return grid.paper[n] != 0; });
        if (size > largest)
            largest = size, largestRegion = next;
    }
    if (largest == 0)
        return 0;
    // What is not the page and can be reached from the border is outside it.
    std::vector<int> outside(grid.paper.size(), 0);
    const auto notPage = [&](std::size_t n) { return regions[n] != largestRegion; };
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const bool border = x == 0 || y == 0 || x == grid.width - 1 || y == grid.height - 1;
            if (border && outside[grid.at(x, y)] == 0 && notPage(grid.at(x, y)))
                flood(grid, grid.at(x, y), outside, 1, notPage);
        }
    }
    int size = 0;
    for (std::size_t i = 0; i < outside.size(); ++i) {
        grid.paper[i] = outside[i] ? 0 : 2;
        size += grid.paper[i] == 2;
    }
    return size;
}

// The page's corners, top left, top right, bottom right, bottom left: the points
// of the page furthest out along the four diagonals.
QPolygonF cornersOf(const Grid& grid)
{
    std::array<QPointF, 4> corners;
    std::array<int, 4> best{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            if (grid.paper[grid.at(x, y)] != 2)
                continue;
            // The pixel's outer corner in each direction.
            const std::array<QPointF, 4> points{QPointF(x, y), QPointF(x + 1, y), QPointF(x + 1, y + 1), QPointF(x, y + 1)};
            const std::array<int, 4> reach{-x - y, x + 1 - y, x + 1 + y + 1, -x + y + 1};
            for (std::size_t k = 0; k < 4; ++k) {
                if (reach[k] > best[k])
                    best[k] = reach[k], corners[k] = points[k];
            }
        }
    }
    return QPolygonF({corners[0], corners[1], corners[2], corners[3]});
}

double areaOf(const QPolygonF& quad)
{
    double twice = 0;
    for (qsizetype i = 0; i < quad.size(); ++i) {
        const QPointF& a = quad[i];
        const QPointF& b = quad[(i + 1) % quad.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

double lengthOf(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The quadrilateral drawn as an upright rectangle of its mean sides.
QImage upright(const QImage& picture, const QPolygonF& quad)
{
    const int width = int(std::lround((lengthOf(quad[0], quad[1]) + lengthOf(quad[3], quad[2])) / 2));
    const int height = int(std::lround((lengthOf(quad[0], quad[3]) + lengthOf(quad[1], quad[2])) / 2));
    if (width < 16 || height < 16)
        return {};
    QTransform toUpright;
    const QPolygonF rectangle({QPointF(0, 0), QPointF(width, 0), QPointF(width, height), QPointF(0, height)});
    if (!QTransform::quadToQuad(quad, rectangle, toUpright))
        return {};
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toUpright);
        painter.drawImage(0, 0, picture);
    }
    const int cutX = int(std::ceil(width * edge)), cutY = int(std::ceil(height * edge));
    return page.copy(cutX, cutY, width - 2 * cutX, height - 2 * cutY);
}

// Sums of `values` over the square of `radius` around each point (clipped to
// the picture), from running sums along rows and then columns.
std::vector<float> boxSums(const std::vector<float>& values, int width, int height, int radius)
{
    std::vector<float> rows(values.size()), out(values.size());
    for (int y = 0; y < height; ++y) {
        const float* in = &values[std::size_t(y) * std::size_t(width)];
        float* line = &rows[std::size_t(y) * std::size_t(width)];
        float sum = 0;
        for (int x = 0; x < std::min(radius, width); ++x)
            sum += in[x];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width)
                sum += in[x + radius];
            line[x] = sum;
            if (x - radius >= 0)
                sum -= in[x - radius];
        }
    }
    for (int x = 0; x < width; ++x) {
        float sum = 0;
        for (int y = 0; y < std::min(radius, height); ++y)
            sum += rows[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        for (int y = 0; y < height; ++y) {
            if (y + radius < height)
                sum += rows[std::size_t(y + radius) * std::size_t(width) + std::size_t(x)];
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = sum;
            if (y - radius >= 0)
                sum -= rows[std::size_t(y - radius) * std::size_t(width) + std::size_t(x)];
        }
    }
    return out;
}

// The largest value within `radius` of each point.
std::vector<float> nearestMaxima(const std::vector<float>& values, int width, int height, int radius)
{
    std::vector<float> rows(values.size()), out(values.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float most = 0;
            for (int k = std::max(0, x - radius); k <= std::min(width - 1, x + radius); ++k)
                most = std::max(most, values[std::size_t(y) * std::size_t(width) + std::size_t(k)]);
            rows[std::size_t(y) * std::size_t(width) + std::size_t(x)] = most;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float most = 0;
            for (int k = std::max(0, y - radius); k <= std::min(height - 1, y + radius); ++k)
                most = std::max(most, rows[std::size_t(k) * std::size_t(width) + std::size_t(x)]);
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = most;
        }
    }
    return out;
}

// Each channel divided by the paper's tone around each point: the mean of the
// paper near it (pixels nearly as bright as the brightest around them, so not
// ink), or the whole page's paper where ink covers all around.
void flatten(QImage& page)
{
    const int w = page.width(), h = page.height();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    std::array<std::vector<float>, 3> channels;
    for (auto& channel : channels)
        channel.resize(n);
    std::vector<float> brightness(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            channels[0][at] = float(qRed(line[x])), channels[1][at] = float(qGreen(line[x])), channels[2][at] = float(qBlue(line[x]));
            brightness[at] = std::max({channels[0][at], channels[1][at], channels[2][at]});
        }
    }
    const std::vector<float> brightest = nearestMaxima(brightness, w, h, paperReach);
    std::vector<float> paper(n);
    for (std::size_t i = 0; i < n; ++i)
        paper[i] = brightness[i] >= paperOfBrightest * brightest[i] ? 1.0f : 0.0f;
    const std::vector<float> paperCount = boxSums(paper, w, h, toneReach);
    for (std::size_t c = 0; c < 3; ++c) {
        std::vector<float> onPaper(n);
        double wholeSum = 0, wholeCount = 0;
        for (std::size_t i = 0; i < n; ++i) {
            onPaper[i] = channels[c][i] * paper[i];
            wholeSum += onPaper[i], wholeCount += paper[i];
        }
        const float whole = float(wholeSum / std::max(1.0, wholeCount));
        const std::vector<float> sums = boxSums(onPaper, w, h, toneReach);
        for (std::size_t i = 0; i < n; ++i) {
            const float tone = paperCount[i] >= 1 ? sums[i] / paperCount[i] : whole;
            channels[c][i] = std::min(255.0f, channels[c][i] * 255 / std::max(1.0f, tone));
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            line[x] = qRgb(int(channels[0][at]), int(channels[1][at]), int(channels[2][at]));
        }
    }
}

} // namespace

QImage of(const QImage& given)
{
    if (given.isNull() || given.width() < 16 || given.height() < 16)
        return {};
    QImage picture = given.convertToFormat(QImage::Format_RGB32);
    if (std::max(picture.width(), picture.height()) > largestSide)
        picture = picture.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage small = picture.scaled(gridSide, gridSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const std::array<double, 3> light = lightOf(small);
    if (*std::min_element(light.begin(), light.end()) < dimmestLight)
        return {};
    Grid grid = paperOf(small, light);
    const int size = markPage(grid);
    if (size < smallestPage * grid.width * grid.height)
        return {};
    const QPolygonF corners = cornersOf(grid);
    if (std::abs(size / std::max(1.0, areaOf(corners)) - 1) > quadrilateralFit)
        return {};
    const QTransform toPicture = QTransform::fromScale(double(picture.width()) / small.width(),
                                                       double(picture.height()) / small.height());
    QImage page = upright(picture, toPicture.map(corners));
    if (!page.isNull())
        flatten(page);
    return page;
}

std::vector<float> printOf(const QImage& picture)
{
    const QImage page = of(picture);
    if (page.isNull() || !PagePrint::showsPage(page))
        return {};
    const QImage cells = page.convertToFormat(QImage::Format_Grayscale8)
                             .scaled(printSide, printSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    constexpr int cellCount = printSide * printSide;
    std::vector<double> ink(cellCount);
    for (int y = 0; y < printSide; ++y) {
        for (int x = 0; x < printSide; ++x)
            ink[std::size_t(y * printSide + x)] = 1 - cells.constScanLine(y)[x] / 255.0;
    }
    double mean = 0;
    for (const double v : ink)
        mean += v / cellCount;
    double squares = 0;
    for (const double v : ink)
        squares += (v - mean) * (v - mean);
    if (!(squares > 0))
        return {};
    std::vector<float> print;
    print.reserve(printLength);
    for (const double v : ink)
        print.push_back(float((v - mean) / std::sqrt(squares)));
    print.push_back(float(std::log(double(page.width()) / page.height())));
    return print;
}

float apart(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != std::size_t(printLength) || b.size() != std::size_t(printLength)
        || !(std::abs(a.back() - b.back()) < shapeLimit))
        return std::numeric_limits<float>::infinity();
    float sum = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

} // namespace PhotographedPage
