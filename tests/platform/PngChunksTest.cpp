/*
 * Checks PngChunks::withinBounds, which accepts data when its PNG chunks fit the bytes present and
 * its text stays within maxTextBytes. The text is counted after compressed chunks are inflated and
 * is summed over all chunks. Also checks that ScreenshotPlaces::isScreenCapture recognises a
 * screenshot by its text chunk, and that hostile files cost it little memory.
 */
#include "platform/PngChunks.h"
#include "platform/ScreenshotPlaces.h"
#include "support/Forked.h"
#include "support/HostilePicture.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

QByteArray deflatedText(const QByteArray& type, int bytes)
{
    // Builds the body of a compressed text chunk. For zTXt that is a keyword, a NUL and the
    // compression method. For iTXt it is a keyword, a NUL, compression flag 1, the method, a
    // language tag and an empty translated keyword. QByteArrayLiteral keeps the embedded NULs.
    const QByteArray head = type == "zTXt" ? QByteArrayLiteral("Comment\0\0") : QByteArrayLiteral("XML:com.adobe.xmp\0\1\0en\0\0");
    return head + deflatedLetters(bytes);
}

TEST(PngChunksTest, APngIsReadOnlyWhenItsChunksFitTheFileAndItsTextTheLimit)
{
    const QByteArray picture = pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}});
    const struct
    {
        const char* name;
        QByteArray bytes;
        // Data that is not PNG at all, a file cut short in its image data, and compressed text
        // that zlib cannot inflate all count as within bounds. A file cut short inside a text
        // chunk does not, and neither does more text in total over several chunks than the limit.
        bool within;
    } cases[] = {
        {"a picture with its text", picture, true},
        {"no PNG", "GIF89a and more", true},
        {"a file cut short in its image data", picture.left(picture.indexOf("IEND") - 8), true},
        {"a file cut short in a text chunk", picture.left(picture.indexOf("tEXt") + 10), false},
        {"a text chunk claiming 1.7 GB", pngClaimingText(1'700'000'000), false},
        {"a text chunk claiming more than the file holds", pngClaimingText(quint32(picture.size())), false},
        {"8 MB of compressed text", pngWithCompressedText(1), true},
        {"three times as much", pngWithCompressedText(3), false},
        {"international text, compressed", pngWith({{"iTXt", deflatedText("iTXt", 7'900'000)}}), true},
        {"more of it than the limit", pngWith({{"iTXt", deflatedText("iTXt", 7'900'000)},
                                                {"iTXt", deflatedText("iTXt", 7'900'000)},
                                                {"zTXt", deflatedText("zTXt", 2'000'000)}}), false},
        {"plain text past the limit", pngWith({{"tEXt", QByteArrayLiteral("Comment\0") + QByteArray(PngChunks::maxTextBytes, 'a')}}), false},
        {"a compressed text zlib cannot read", pngWith({{"zTXt", QByteArrayLiteral("Comment\0\0not zlib")}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix and the seek to 6 check that withinBounds starts at the device's current
        // position. The check after the call confirms it leaves the position where it found it.
        QByteArray bytes = "before" + c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly) && buffer.seek(6));
        EXPECT_EQ(PngChunks::withinBounds(buffer), c.within);
        EXPECT_EQ(buffer.pos(), 6);
    }
}

// A screenshot's PNG is told by its text, and one whose chunks lie about their
// length or inflate to gigabytes is not read for it: libpng took 1.7 GB for the
// first file, of a hundred bytes, and gigabytes for the second, of 150 KB.
TEST(PngChunksTest, AScreenshotIsToldByItsTextAndAHostilePngCostsNoMemory)
{
    TestDir dir;
    EXPECT_TRUE(ScreenshotPlaces::isScreenCapture(
        dir.createFile(QStringLiteral("shot.png"), pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}}))));
    const QString claims = dir.createFile(QStringLiteral("claims.png"), pngClaimingText(1'700'000'000));
    const QString inflates = dir.createFile(QStringLiteral("inflates.png"), pngWithCompressedText(20));
    EXPECT_LT(peakGrowthForked([&] {
                  return !ScreenshotPlaces::isScreenCapture(claims) && !ScreenshotPlaces::isScreenCapture(inflates);
              }),
              32);
}

} // namespace
