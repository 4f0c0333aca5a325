#include "imaging/PictureAlignment.h"

#include <QRandomGenerator>

#include <array>

#include <gtest/gtest.h>

namespace {

using PictureAlignment::Keypoints;

void add(Keypoints& keypoints, float x, float y, const unsigned char* descriptor)
{
    keypoints.points.insert(keypoints.points.end(), {x, y});
    keypoints.descriptors.insert(keypoints.descriptors.end(), descriptor, descriptor + 32);
}

// A picture with few keypoints beside one with many near them: matched again where
// the first homography puts them, several of the second's find one of the first's,
// so more matches are kept than the first picture has keypoints.
TEST(PictureAlignmentTest, KeepsMoreMatchesThanTheFirstPictureHasKeypoints)
{
    ASSERT_TRUE(PictureAlignment::unavailable().isEmpty()) << PictureAlignment::unavailable().toStdString();
    QRandomGenerator random(7);
    Keypoints few, many;
    std::vector<std::array<unsigned char, 32>> descriptors(20);
    for (int i = 0; i < 20; ++i) {
        for (unsigned char& byte : descriptors[std::size_t(i)])
            byte = static_cast<unsigned char>(random.bounded(256));
        const float x = 40.0f + float(i % 5) * 150, y = 40.0f + float(i / 5) * 150;
        add(few, x, y, descriptors[std::size_t(i)].data());
        add(many, x, y, descriptors[std::size_t(i)].data());
    }
    // Ten more beside each, a pixel or two away, with a few bits of their descriptor turned.
    for (int copy = 1; copy <= 10; ++copy) {
        for (int i = 0; i < 20; ++i) {
            std::array<unsigned char, 32> near = descriptors[std::size_t(i)];
            near[std::size_t(copy)] ^= 0x0f;
            add(many, few.points[2 * std::size_t(i)] + float(copy % 3) * 0.5f,
                few.points[2 * std::size_t(i) + 1] + float(copy % 2), near.data());
        }
    }
    const std::optional<PictureAlignment::Alignment> alignment = PictureAlignment::align(few, many);
    ASSERT_TRUE(alignment);
    EXPECT_GT(alignment->inliers.size(), std::size_t(few.count()));
    for (const QPointF& p : alignment->inliers) {
        EXPECT_GE(p.x(), 40);
        EXPECT_LE(p.x(), 640);
    }
}

} // namespace
