#include "platform/places/ScreenshotPlaces.h"
#include "support/Forked.h"
#include "support/HostilePicture.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

// A screenshot's PNG is told by its text, and one whose chunks lie about their
// length or inflate to gigabytes is not read for it: libpng took 1.7 GB for the
// first file, of a hundred bytes, and gigabytes for the second, of 150 KB.
TEST(ScreenshotPlacesTest, AScreenshotIsToldByItsTextAndAHostilePngCostsNoMemory)
{
    TestDir dir;
    EXPECT_TRUE(ScreenshotPlaces::isScreenCapture(
        dir.createFile(QStringLiteral("shot.png"), pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}}))));
    const QString claims = dir.createFile(QStringLiteral("claims.png"), pngClaimingText(1'700'000'000));
    const QString inflates = dir.createFile(QStringLiteral("inflates.png"), pngWithCompressedText(20));
    const QString inIcon = dir.createFile(QStringLiteral("icon.png"), iconHolding({pngClaimingText(1'700'000'000)}));
    // libpng takes a screenshot's text before its image data, and no chunk after it.
    const QString claimsLate = dir.createFile(
        QStringLiteral("late.png"), withChunksAfterImageData(pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}}),
                                                             textChunkClaiming(1'700'000'000)));
    EXPECT_LT(peakGrowthForked([&] {
                  return !ScreenshotPlaces::isScreenCapture(claims) && !ScreenshotPlaces::isScreenCapture(inflates)
                         && !ScreenshotPlaces::isScreenCapture(inIcon) && ScreenshotPlaces::isScreenCapture(claimsLate);
              }),
              32);
}

// A file named as a screenshot but holding another format is never handed to the
// decoder its content would choose: an SVG embedding a PNG whose text claims 1.7 GB.
TEST(ScreenshotPlacesTest, OnlyThePngDecoderReadsTheText)
{
    TestDir dir;
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                           "<image width=\"9\" height=\"9\" xlink:href=\"data:image/png;base64,"
                           + pngClaimingText(1'700'000'000).toBase64() + "\"/></svg>";
    const QString path = dir.createFile(QStringLiteral("Screenshot.png"), svg);
    EXPECT_LT(peakGrowthForked([&] { return !ScreenshotPlaces::isScreenCapture(path); }), 32);
}

} // namespace
