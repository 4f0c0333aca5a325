#include "imaging/HomographySearch.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using HomographySearch::Homography;

// A page photographed at a slant: turned a little, enlarged, in perspective.
const Homography slant = {1.1, -0.08, 35, 0.06, 1.05, -20, 0.00008, -0.00005, 1};

struct Matches
{
    std::vector<float> from, to;
    std::vector<bool> right; // carried by `slant`, give or take half a pixel

    int count() const { return int(right.size()); }
};

// `right` matches carried by `slant` and `wrong` ones at random, shuffled together,
// over a 1000 × 750 picture.
Matches matches(int right, int wrong, quint32 seed)
{
    QRandomGenerator random(seed);
    Matches m;
    m.right.assign(std::size_t(right + wrong), false);
    std::fill_n(m.right.begin(), right, true);
    std::shuffle(m.right.begin(), m.right.end(), std::mt19937(seed));
    const auto point = [&] { return std::array<float, 2>{float(random.bounded(1000.0)), float(random.bounded(750.0))}; };
    for (const bool isRight : m.right) {
        const auto [x, y] = point();
        std::array<float, 2> to = point();
        if (isRight) {
            const auto carried = HomographySearch::carried(slant, x, y);
            to = {float(carried[0] + random.bounded(1.0) - 0.5), float(carried[1] + random.bounded(1.0) - 0.5)};
        }
        m.from.insert(m.from.end(), {x, y});
        m.to.insert(m.to.end(), to.begin(), to.end());
    }
    return m;
}

// Between two pictures of one thing, a share of the matches right and the rest at
// random, down to one in five (what a phone photo of a page on a desk gives): every
// right match is found, a wrong one only where it happens to lie near, and the
// homography carries the middle of the picture where `slant` does.
TEST(HomographySearchTest, FindsTheHomographyTheRightMatchesAgreeOn)
{
    for (const auto& [right, wrong] : {std::pair{80, 20}, {40, 60}, {20, 80}}) {
        const Matches m = matches(right, wrong, quint32(right * 1000 + wrong));
        const std::optional<HomographySearch::Consensus> found =
            HomographySearch::search(m.from.data(), m.to.data(), m.count());
        ASSERT_TRUE(found) << right << " of " << right + wrong;
        int rightFound = 0;
        for (int i = 0; i < m.count(); ++i)
            rightFound += m.right[std::size_t(i)] && found->inliers[std::size_t(i)];
        EXPECT_EQ(rightFound, right) << right << " of " << right + wrong;
        EXPECT_LE(found->count, right + 2) << right << " of " << right + wrong;
        const auto expected = HomographySearch::carried(slant, 500, 375);
        const auto got = HomographySearch::carried(found->homography, 500, 375);
        EXPECT_LT(std::hypot(got[0] - expected[0], got[1] - expected[1]), 3.0);
    }
}

// Between two different pictures every match is wrong: the best any homography does
// is carry a handful by chance, however many matches there are, and the same
// matches always give the same answer.
TEST(HomographySearchTest, RandomMatchesAgreeOnlyByChance)
{
    for (const int count : {30, 60, 200, 600}) {
        const Matches m = matches(0, count, quint32(count));
        const std::optional<HomographySearch::Consensus> found =
            HomographySearch::search(m.from.data(), m.to.data(), m.count());
        ASSERT_TRUE(found);
        EXPECT_LT(found->count, 9) << count << " matches";
        const std::optional<HomographySearch::Consensus> again =
            HomographySearch::search(m.from.data(), m.to.data(), m.count());
        EXPECT_EQ(again->inliers, found->inliers);
        EXPECT_EQ(again->homography, found->homography);
    }
}

// Asked only whether nine agree: fewer matches give nothing at once; where enough
// are right, the first homography nine agree with is the answer; between different
// pictures none is, after the samples that finding one would have taken.
TEST(HomographySearchTest, AskedWhetherEnoughAgreeItEndsAsSoonAsItKnows)
{
    HomographySearch::Settings enough;
    enough.maxSamples = 8000;
    enough.enough = 9;
    const Matches few = matches(8, 0, 8);
    EXPECT_FALSE(HomographySearch::search(few.from.data(), few.to.data(), few.count(), enough));
    for (const auto& [right, wrong] : {std::pair{80, 20}, {12, 28}}) {
        const Matches m = matches(right, wrong, quint32(right * 1000 + wrong));
        const std::optional<HomographySearch::Consensus> found =
            HomographySearch::search(m.from.data(), m.to.data(), m.count(), enough);
        ASSERT_TRUE(found) << right << " of " << right + wrong;
        EXPECT_GE(found->count, 9) << right << " of " << right + wrong;
    }
    for (const int count : {30, 200}) {
        const Matches m = matches(0, count, quint32(count));
        const std::optional<HomographySearch::Consensus> found =
            HomographySearch::search(m.from.data(), m.to.data(), m.count(), enough);
        EXPECT_TRUE(!found || found->count < 9) << count << " matches";
    }
}

// Too few matches, or matches on one line that fix no homography, give none.
TEST(HomographySearchTest, DegenerateMatchesGiveNoHomography)
{
    const std::vector<float> three = {0, 0, 10, 0, 0, 10};
    EXPECT_FALSE(HomographySearch::search(three.data(), three.data(), 3));
    std::vector<float> line;
    for (int i = 0; i < 20; ++i)
        line.insert(line.end(), {float(i * 10), float(i * 5)});
    EXPECT_FALSE(HomographySearch::search(line.data(), line.data(), 20));
}

} // namespace
