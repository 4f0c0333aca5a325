#include "platform/formats/PictureLimit.h"

#include <gtest/gtest.h>

namespace {

struct DecodingCase
{
    const char* what;
    QByteArray format;
    QSize stored;
    QSize scaled;
    std::optional<JpegFrame::Frame> jpeg;
    qint64 bytes;
};

const JpegFrame::Frame photo{QSize(4000, 3000), {{2, 2}, {1, 1}, {1, 1}}, false};
const JpegFrame::Frame progressivePhoto{QSize(4000, 3000), {{2, 2}, {1, 1}, {1, 1}}, true};

// What a decode asks of the budget, by its header: a photograph read line by line at
// an eighth of its size asks little, a progressive one all its coefficients, and a
// picture of another format its whole stored size.
TEST(PictureLimitTest, APictureAsksWhatItsHeaderSaysItsDecodingHolds)
{
    const DecodingCase cases[] = {
        {"JPEG read line by line at an eighth", "jpeg", photo.size, QSize(500, 375), photo, 500 * 375 * 4},
        {"progressive JPEG", "jpeg", photo.size, QSize(500, 375), progressivePhoto,
         500 * 375 * 4 + (500LL * 376 + 2 * 250LL * 188) * 128},
        {"JPEG of no frame read, decoded at a quarter, then scaled", "jpeg", photo.size, QSize(768, 576), std::nullopt,
         1000 * 750 * 4 + 768 * 576 * 4 + 4000LL * 3000 * 6},
        {"PNG decoded whole, then scaled", "png", QSize(8000, 6000), QSize(512, 384), std::nullopt,
         8000LL * 6000 * 4 + 512 * 384 * 4},
        {"GIF at its size", "gif", QSize(300, 200), QSize(), std::nullopt, 300 * 200 * 4},
        {"icon's PNG decoded whole, then scaled to what its directory says", "ico", QSize(5000, 5000), QSize(16, 16),
         std::nullopt, 5000LL * 5000 * 4 + 16 * 16 * 4},
        {"PNG of no known size: Qt's own limit", "png", QSize(), QSize(512, 512), std::nullopt, qint64(128) << 20},
    };
    for (const DecodingCase& c : cases)
        EXPECT_EQ(PictureLimit::decodingBytes(c.format, c.stored, c.scaled, c.jpeg), c.bytes) << c.what;
}

// 20 KB claiming 9,000 × 8,000 progressive pixels decode one at a time within the
// budget; 14,000 × 14,000 never do.
TEST(PictureLimitTest, TheBudgetHoldsOneHostilePictureWithinThePixelLimitAtATime)
{
    const JpegFrame::Frame claiming{QSize(9000, 8000), {{2, 2}, {1, 1}, {1, 1}}, true};
    const qint64 hostile = PictureLimit::decodingBytes("jpeg", claiming.size, QSize(1125, 1000), claiming);
    EXPECT_GT(hostile * 2, PictureLimit::decodingBudget);
    EXPECT_LE(hostile, PictureLimit::decodingBudget);
    const JpegFrame::Frame larger{QSize(14000, 14000), {{2, 2}, {1, 1}, {1, 1}}, true};
    EXPECT_GT(PictureLimit::decodingBytes("jpeg", larger.size, QSize(875, 875), larger), PictureLimit::decodingBudget);
}

// Icons whose directory says 16 × 16 holding PNGs of 5,000 × 5,000 decode two at a
// time; one of 9,000 × 8,000 never does.
TEST(PictureLimitTest, TheBudgetHoldsAnIconAtThePictureItHolds)
{
    const qint64 icon = PictureLimit::decodingBytes("ico", QSize(5000, 5000), QSize(16, 16), std::nullopt);
    EXPECT_LE(icon * 2, PictureLimit::decodingBudget);
    EXPECT_GT(icon * 3, PictureLimit::decodingBudget);
    EXPECT_GT(PictureLimit::decodingBytes("ico", QSize(9000, 8000), QSize(16, 16), std::nullopt), PictureLimit::decodingBudget);
}

} // namespace
