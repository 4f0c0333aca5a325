#include "imaging/HomographySearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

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
// that a solve from four of them is well conditioned; their coordinates in arrays of
// their own, which the count of agreeing matches reads four at a time.
struct Normalized
{
    std::vector<double> xs;
    std::vector<double> ys;
    double scale = 1;
    Point centre;

    Point operator[](int i) const { return {xs[std::size_t(i)], ys[std::size_t(i)]}; }
    int count() const { return int(xs.size()); }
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
    n.xs.resize(std::size_t(count));
    n.ys.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        n.xs[std::size_t(i)] = (xy[2 * i] - n.centre.x) * n.scale;
        n.ys[std::size_t(i)] = (xy[2 * i + 1] - n.centre.y) * n.scale;
    }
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
        const Point a = from[sample[std::size_t(t[0])]];
        const Point b = from[sample[std::size_t(t[1])]];
        const Point c = from[sample[std::size_t(t[2])]];
        const Point p = to[sample[std::size_t(t[0])]];
        const Point q = to[sample[std::size_t(t[1])]];
        const Point r = to[sample[std::size_t(t[2])]];
        if (collinear(a, b, c) || collinear(p, q, r))
            return false;
        mirrored += turn(a, b, c) * turn(p, q, r) < 0;
    }
    return mirrored == 0 || mirrored == 4;
}

// The homography (h33 = 1) carrying the four `from` points exactly onto the four
// `to` points, by Gaussian elimination with partial pivoting; nothing when they do
// not fix one. Rows are swapped by their order alone, and a row with nothing to take
// away in a column is left as it is: half the system is zeros (the u rows hold none
// of the v unknowns, and the other way round), and taking away nothing changes
// nothing.
std::optional<Homography> solved(const std::array<int, samplePoints>& sample, const Normalized& from, const Normalized& to)
{
    double m[8][9];
    for (int k = 0; k < samplePoints; ++k) {
        const Point p = from[sample[std::size_t(k)]];
        const Point q = to[sample[std::size_t(k)]];
        double* u = m[2 * k];
        double* v = m[2 * k + 1];
        const double rowU[9] = {p.x, p.y, 1, 0, 0, 0, -q.x * p.x, -q.x * p.y, q.x};
        const double rowV[9] = {0, 0, 0, p.x, p.y, 1, -q.y * p.x, -q.y * p.y, q.y};
        std::copy(std::begin(rowU), std::end(rowU), u);
        std::copy(std::begin(rowV), std::end(rowV), v);
    }
    int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 8; ++row) {
            if (std::abs(m[order[row]][col]) > std::abs(m[order[pivot]][col]))
                pivot = row;
        }
        if (std::abs(m[order[pivot]][col]) < 1e-12)
            return std::nullopt;
        std::swap(order[pivot], order[col]);
        const double* top = m[order[col]];
        for (int row = col + 1; row < 8; ++row) {
            double* below = m[order[row]];
            if (below[col] == 0)
                continue;
            const double f = below[col] / top[col];
            for (int c = col; c < 9; ++c)
                below[c] -= f * top[c];
        }
    }
    Homography h{};
    h[8] = 1;
    for (int row = 7; row >= 0; --row) {
        const double* line = m[order[row]];
        double value = line[8];
        for (int c = row + 1; c < 8; ++c)
            value -= line[c] * h[std::size_t(c)];
        h[std::size_t(row)] = value / line[row];
    }
    return h;
}

// Whether `h` carries the `from` point (x, y) within `limit` (squared) of (tx, ty),
// into `in`. Written once for one number and for four in the lanes of a vector (all
// by reference: a vector is passed in registers only where AVX is on), so that
// both work out each the same way.
template<typename Value, typename Flag>
[[gnu::always_inline]] inline void carriedWithin(const Homography& h, const Value& x, const Value& y, const Value& tx,
                                                 const Value& ty, double limit, Flag& in)
{
    const Value w = h[6] * x + h[7] * y + h[8];
    const Value dx = (h[0] * x + h[1] * y + h[2]) / w - tx;
    const Value dy = (h[3] * x + h[4] * y + h[5]) / w - ty;
    in = (w > DBL_EPSILON || w < -DBL_EPSILON) & (dx * dx + dy * dy <= limit);
}

int agreeingFrom(int first, const Homography& h, const Normalized& from, const Normalized& to, double limit,
                 std::vector<unsigned char>* marks)
{
    int count = 0;
    for (int i = first; i < from.count(); ++i) {
        const std::size_t k = std::size_t(i);
        bool in = false;
        carriedWithin(h, from.xs[k], from.ys[k], to.xs[k], to.ys[k], limit, in);
        count += in;
        if (marks)
            (*marks)[k] = in;
    }
    return count;
}

// Four doubles, in one AVX register.
using Lanes = double __attribute__((vector_size(32)));
using LaneFlags = long __attribute__((vector_size(32)));

// The count four matches at a time, on processors with AVX2; with no multiply and add
// fused (this file is built without), each lane works out as one number does.
__attribute__((target("avx2"))) int agreeingInLanes(const Homography& h, const Normalized& from, const Normalized& to,
                                                   double limit)
{
    LaneFlags counted = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= from.count(); i += 4) {
        Lanes x, y, tx, ty;
        std::memcpy(&x, from.xs.data() + i, sizeof x);
        std::memcpy(&y, from.ys.data() + i, sizeof y);
        std::memcpy(&tx, to.xs.data() + i, sizeof tx);
        std::memcpy(&ty, to.ys.data() + i, sizeof ty);
        LaneFlags in;
        carriedWithin(h, x, y, tx, ty, limit, in);
        counted -= in; // -1 in each lane that agrees
    }
    return int(counted[0] + counted[1] + counted[2] + counted[3]) + agreeingFrom(i, h, from, to, limit, nullptr);
}

int agreeing(const Homography& h, const Normalized& from, const Normalized& to, double threshold,
             std::vector<unsigned char>* marks)
{
    static const bool inLanes = __builtin_cpu_supports("avx2");
    const double limit = threshold * threshold;
    if (!marks && inLanes)
        return agreeingInLanes(h, from, to, limit);
    return agreeingFrom(0, h, from, to, limit, marks);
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
