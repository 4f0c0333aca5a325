#include "imaging/HomographySearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace HomographySearch {

namespace {

constexpr int samplePoints = 4;
// Draws tried for a sample that is not degenerate, before the search gives up.
constexpr int drawsPerSample = 300;

struct Point
{
    double x = 0;
    double y = 0;
};

// Points moved to their centroid and scaled to a mean distance of √2 from it, so
// that a solve from four of them is well conditioned.
struct Normalized
{
    std::vector<Point> points;
    double scale = 1;
    Point centre;
};

Normalized normalized(const float* xy, int count)
{
    Normalized n;
    for (int i = 0; i < count; ++i)
        n.centre.x += xy[2 * i], n.centre.y += xy[2 * i + 1];
    n.centre.x /= count, n.centre.y /= count;
    double distance = 0;
    for (int i = 0; i < count; ++i)
        distance += std::hypot(xy[2 * i] - n.centre.x, xy[2 * i + 1] - n.centre.y);
    distance /= count;
    n.scale = distance > 0 ? std::sqrt(2.0) / distance : 1;
    n.points.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        n.points[std::size_t(i)] = {(xy[2 * i] - n.centre.x) * n.scale, (xy[2 * i + 1] - n.centre.y) * n.scale};
    return n;
}

// A small fast generator: the search must give the same answer every time.
class Random
{
public:
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t next()
    {
        m_state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t m_state = 0x5eed;
};

bool collinear(Point a, Point b, Point c)
{
    const double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
    return std::abs(dx2 * dy1 - dy2 * dx1) <= FLT_EPSILON * (std::abs(dx1) + std::abs(dy1) + std::abs(dx2) + std::abs(dy2));
}

double turn(Point a, Point b, Point c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Four matches a homography can be solved from: no three on a line on either side,
// and the quadrilateral not folded (all its corners turning alike on both sides, or
// all mirrored).
bool usable(const std::array<int, samplePoints>& sample, const Normalized& from, const Normalized& to)
{
    static constexpr int triples[4][3] = {{0, 1, 2}, {1, 2, 3}, {0, 2, 3}, {0, 1, 3}};
    int mirrored = 0;
    for (const auto& t : triples) {
        const Point a = from.points[std::size_t(sample[std::size_t(t[0])])];
        const Point b = from.points[std::size_t(sample[std::size_t(t[1])])];
        const Point c = from.points[std::size_t(sample[std::size_t(t[2])])];
        const Point p = to.points[std::size_t(sample[std::size_t(t[0])])];
        const Point q = to.points[std::size_t(sample[std::size_t(t[1])])];
        const Point r = to.points[std::size_t(sample[std::size_t(t[2])])];
        if (collinear(a, b, c) || collinear(p, q, r))
            return false;
        mirrored += turn(a, b, c) * turn(p, q, r) < 0;
    }
    return mirrored == 0 || mirrored == 4;
}

// The homography (h33 = 1) carrying the four `from` points exactly onto the four
// `to` points, by Gaussian elimination; nothing when they do not fix one.
std::optional<Homography> solved(const std::array<int, samplePoints>& sample, const Normalized& from, const Normalized& to)
{
    double m[8][9];
    for (int k = 0; k < samplePoints; ++k) {
        const Point p = from.points[std::size_t(sample[std::size_t(k)])];
        const Point q = to.points[std::size_t(sample[std::size_t(k)])];
        double* u = m[2 * k];
        double* v = m[2 * k + 1];
        const double rowU[9] = {p.x, p.y, 1, 0, 0, 0, -q.x * p.x, -q.x * p.y, q.x};
        const double rowV[9] = {0, 0, 0, p.x, p.y, 1, -q.y * p.x, -q.y * p.y, q.y};
        std::copy(std::begin(rowU), std::end(rowU), u);
        std::copy(std::begin(rowV), std::end(rowV), v);
    }
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 8; ++row) {
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        }
        if (std::abs(m[pivot][col]) < 1e-12)
            return std::nullopt;
        if (pivot != col)
            std::swap(m[pivot], m[col]);
        for (int row = col + 1; row < 8; ++row) {
            const double f = m[row][col] / m[col][col];
            for (int c = col; c < 9; ++c)
                m[row][c] -= f * m[col][c];
        }
    }
    Homography h{};
    h[8] = 1;
    for (int row = 7; row >= 0; --row) {
        double value = m[row][8];
        for (int c = row + 1; c < 8; ++c)
            value -= m[row][c] * h[std::size_t(c)];
        h[std::size_t(row)] = value / m[row][row];
    }
    return h;
}

int agreeing(const Homography& h, const Normalized& from, const Normalized& to, double threshold,
             std::vector<unsigned char>* marks)
{
    const double limit = threshold * threshold;
    int count = 0;
    for (std::size_t i = 0; i < from.points.size(); ++i) {
        const Point p = from.points[i];
        const double w = h[6] * p.x + h[7] * p.y + h[8];
        bool in = false;
        if (std::abs(w) > DBL_EPSILON) {
            const double dx = (h[0] * p.x + h[1] * p.y + h[2]) / w - to.points[i].x;
            const double dy = (h[3] * p.x + h[4] * p.y + h[5]) / w - to.points[i].y;
            in = dx * dx + dy * dy <= limit;
        }
        count += in;
        if (marks)
            (*marks)[i] = in;
    }
    return count;
}

// The samples needed to draw one of only agreeing matches with `confidence`, when
// `share` of the matches agree; at most `most`.
int samplesNeeded(double share, double confidence, int most)
{
    const double num = std::log(std::max(1 - confidence, DBL_MIN));
    const double denom = 1 - std::pow(std::clamp(share, 0.0, 1.0), samplePoints);
    if (denom < DBL_MIN)
        return 0;
    const double logDenom = std::log(denom);
    return logDenom >= 0 || -num >= most * -logDenom ? most : int(std::lround(num / logDenom));
}

// `h`, found between normalised points, between the points as given.
Homography denormalized(const Homography& h, const Normalized& from, const Normalized& to)
{
    // to⁻¹ · h · from, with from = [s 0 -s·cx; 0 s -s·cy; 0 0 1].
    const double s = from.scale, cx = from.centre.x, cy = from.centre.y;
    const Homography right = {h[0] * s, h[1] * s, h[2] - h[0] * s * cx - h[1] * s * cy,
                              h[3] * s, h[4] * s, h[5] - h[3] * s * cx - h[4] * s * cy,
                              h[6] * s, h[7] * s, h[8] - h[6] * s * cx - h[7] * s * cy};
    const double t = 1 / to.scale;
    Homography out = {right[0] * t + to.centre.x * right[6], right[1] * t + to.centre.x * right[7],
                      right[2] * t + to.centre.x * right[8], right[3] * t + to.centre.y * right[6],
                      right[4] * t + to.centre.y * right[7], right[5] * t + to.centre.y * right[8],
                      right[6],                             right[7],
                      right[8]};
    if (std::abs(out[8]) > DBL_EPSILON) {
        const double last = out[8];
        for (double& v : out)
            v /= last;
    }
    return out;
}

} // namespace

std::array<double, 2> carried(const Homography& h, double x, double y)
{
    const double w = h[6] * x + h[7] * y + h[8];
    return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
}

std::optional<Consensus> search(const float* from, const float* to, int count, const Settings& settings)
{
    if (count < std::max(samplePoints, settings.enough))
        return std::nullopt;
    const Normalized a = normalized(from, count);
    const Normalized b = normalized(to, count);
    // The threshold is in the pixels of `to`, which normalising scaled.
    const double threshold = settings.threshold * b.scale;
    Random random;
    std::optional<Homography> best;
    int bestCount = 0;
    int samples = settings.enough > 0
        ? samplesNeeded(double(settings.enough) / count, settings.confidence, settings.maxSamples)
        : settings.maxSamples;
    for (int drawn = 0; drawn < samples && (settings.enough <= 0 || bestCount < settings.enough); ++drawn) {
        std::array<int, samplePoints> sample{};
        bool found = false;
        for (int attempt = 0; attempt < drawsPerSample && !found; ++attempt) {
            for (int k = 0; k < samplePoints; ++k) {
                do
                    sample[std::size_t(k)] = random.below(count);
                while (std::find(sample.begin(), sample.begin() + k, sample[std::size_t(k)]) != sample.begin() + k);
            }
            found = usable(sample, a, b);
        }
        if (!found)
            break;
        const std::optional<Homography> h = solved(sample, a, b);
        if (!h)
            continue;
        const int agree = agreeing(*h, a, b, threshold, nullptr);
        if (agree > bestCount) {
            best = h;
            bestCount = agree;
            samples = samplesNeeded(double(agree) / count, settings.confidence, samples);
        }
    }
    if (!best)
        return std::nullopt;
    Consensus consensus;
    consensus.inliers.resize(std::size_t(count));
    consensus.count = agreeing(*best, a, b, threshold, &consensus.inliers);
    consensus.homography = denormalized(*best, a, b);
    return consensus;
}

} // namespace HomographySearch
