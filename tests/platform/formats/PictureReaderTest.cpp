#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PictureReader.h"
#include "support/HostilePicture.h"
#include "support/QtMessages.h"
#include "support/TestDir.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace {

using Use = PictureReader::Use;

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

QImage grey(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    return image;
}

QImage translucent(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 128, 128));
    return image;
}

// A PNG of one pixel whose header claims `width` × `height`.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = pngWith({});
    const qsizetype header = png.indexOf("IHDR") + 4;
    qToBigEndian(width, png.data() + header);
    qToBigEndian(height, png.data() + header + 4);
    return png;
}

// An extended WebP header claiming a canvas of `width` × `height`.
QByteArray webpClaiming(quint32 width, quint32 height)
{
    QByteArray chunk(10, '\0');
    chunk[3] = 0; // flags, reserved
    for (int i = 0; i < 3; ++i) {
        chunk[4 + i] = char(((width - 1) >> (8 * i)) & 0xff);
        chunk[7 + i] = char(((height - 1) >> (8 * i)) & 0xff);
    }
    QByteArray body = "WEBPVP8X" + QByteArray("\x0a\0\0\0", 4) + chunk;
    QByteArray size(4, '\0');
    qToLittleEndian(quint32(body.size()), size.data());
    return "RIFF" + size + body;
}

const QByteArray plainSvg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect width="16" height="8" fill="#336699"/></svg>
)";

// An SVG whose picture is the file `href` names.
QByteArray svgNaming(const QByteArray& href)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)"
           R"(<image width="64" height="64" xlink:href=")"
           + href + R"("/></svg>)";
}

QByteArray icns()
{
    QByteArray entry = "ic08" + QByteArray(4, '\0') + greyPng(8, 8);
    qToBigEndian(quint32(entry.size()), entry.data() + 4);
    QByteArray bytes = "icns" + QByteArray(4, '\0') + entry;
    qToBigEndian(quint32(bytes.size()), bytes.data() + 4);
    return bytes;
}

QByteArray pdf()
{
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 60000 60000]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
}

// Qt writes no GIF: one of a single pixel, by hand.
QByteArray onePixelGif()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                      43);
}

struct ReaderCase
{
    const char* name;
    QString fileName;
    // Made when the case runs, not when the table is: each test runs in a process of its own,
    // and the largest cases took most of a second to make in every one.
    std::function<QByteArray()> bytes;
    Use use;
    QSize box;
    QSize expected; // the picture's size; invalid: couldn't be read (or the fallback icon shows)
    int largestSide = 0;
    qint64 lengthenedTo = 0; // the file made this long, with nothing (sparse) after the bytes
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase>
{
protected:
    TestDir dir;
};

// Each outcome is a picture at the size it is shown or none; whatever is decoded is
// held within the budget, which held no less than the picture the decoder gave.
TEST_P(ReaderTable, DecodesOnlyWhatItChecked)
{
    const ReaderCase& c = GetParam();
    PictureReader::Options options;
    options.use = c.use;
    options.largestSide = c.largestSide;
    DecodingBudget budget(PictureLimit::decodingBudget);
    const QString path = dir.createFile(c.fileName, c.bytes());
    if (c.lengthenedTo > 0) {
        ASSERT_TRUE(QFile(path).resize(c.lengthenedTo));
    }
    PictureReader reader(path, options);
    const QImage picture = reader.readWithin(c.box, &budget);
    EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.expected);
    EXPECT_LE(budget.peak(), PictureLimit::decodingBudget);
    EXPECT_GE(budget.peak(), picture.sizeInBytes());
    EXPECT_EQ(reader.canRead(), false); // read once
}

INSTANTIATE_TEST_SUITE_P(
    PictureReader, ReaderTable,
    ::testing::Values(
        // Read by the size it really decodes at, not the size it claims.
        ReaderCase{"icon claiming 16 x 16 around 5,500 x 5,500, as an icon", QStringLiteral("app.ico"),
                   [] { return iconHolding({greyPng(5500, 5500)}); }, Use::icon, QSize(256, 256), QSize(), 4096},
        ReaderCase{"icon claiming 16 x 16 around 5,500 x 5,500, as a photo", QStringLiteral("photo.jpg"),
                   [] { return iconHolding({greyPng(5500, 5500)}); }, Use::picture, QSize(512, 512), QSize(512, 512)},
        ReaderCase{"JPEG over the limit", QStringLiteral("big.jpg"), [] { return jpegClaiming(45'000, 45'000); }, Use::picture,
                   QSize(512, 512), QSize()},
        ReaderCase{"PNG over the limit", QStringLiteral("big.png"), [] { return pngClaiming(20'000, 20'000); }, Use::picture,
                   QSize(512, 512), QSize()},
        ReaderCase{"WebP over the limit", QStringLiteral("big.webp"), [] { return webpClaiming(16'000, 16'000); }, Use::picture,
                   QSize(512, 512), QSize()},
        ReaderCase{"icon past the icon's side", QStringLiteral("big.png"), [] { return greyPng(2048, 8); }, Use::icon,
                   QSize(128, 128), QSize(), 1024},
        // Decoded by the format its content is, scaled to fit where larger.
        ReaderCase{"JPEG", QStringLiteral("a.jpg"), [] { return encoded(filled(800, 600), "jpeg"); }, Use::picture,
                   QSize(400, 400), QSize(400, 300)},
        ReaderCase{"PNG smaller than shown", QStringLiteral("a.png"), [] { return encoded(filled(40, 30), "png"); },
                   Use::picture, QSize(400, 400), QSize(40, 30)},
        ReaderCase{"GIF named .jpg", QStringLiteral("a.jpg"), [] { return onePixelGif(); }, Use::picture, QSize(32, 32),
                   QSize(1, 1)},
        ReaderCase{"BMP", QStringLiteral("a.bmp"), [] { return encoded(filled(64, 32), "bmp"); }, Use::picture, QSize(64, 64),
                   QSize(64, 32)},
        ReaderCase{"WebP", QStringLiteral("a.webp"), [] { return encoded(filled(64, 32), "webp"); }, Use::picture,
                   QSize(64, 64), QSize(64, 32)},
        // Containers Qt hands to other decoders are never decoded.
        ReaderCase{"SVG named .jpg", QStringLiteral("holiday.jpg"), [] { return svgEmbedding(pngClaimingText(1'700'000'000)); },
                   Use::picture, QSize(512, 512), QSize()},
        ReaderCase{"plain SVG named .png, as a photo", QStringLiteral("a.png"), [] { return plainSvg; }, Use::picture,
                   QSize(64, 64), QSize()},
        ReaderCase{"ICNS named .png", QStringLiteral("a.png"), [] { return icns(); }, Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"PDF named .jpg", QStringLiteral("a.jpg"), [] { return pdf(); }, Use::picture, QSize(64, 64), QSize()},
        // An SVG icon is drawn at the size shown, unless it holds a picture.
        ReaderCase{"SVG icon", QStringLiteral("app.svg"), [] { return plainSvg; }, Use::icon, QSize(64, 64), QSize(64, 64)},
        ReaderCase{"SVG icon embedding a picture", QStringLiteral("app.svg"), [] { return svgEmbedding(greyPng(8, 8)); },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"SVG icon naming a picture file", QStringLiteral("app.svg"), [] { return svgNaming("app.png"); }, Use::icon,
                   QSize(64, 64), QSize()},
        ReaderCase{"SVG icon past its byte limit", QStringLiteral("app.svg"),
                   [] {
                       return QByteArray(plainSvg).replace("</svg>", "<!--" + QByteArray(PictureReader::maxSvgBytes, 'x') + "--></svg>");
                   },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"compressed SVG icon", QStringLiteral("app.svgz"),
                   [] { return QByteArray("\x1f\x8b\x08\x00", 4) + plainSvg; }, Use::icon, QSize(64, 64), QSize()},
        // An SVG is read as its renderer reads it, in the encoding it declares.
        ReaderCase{"SVG icon in UTF-16 embedding a PNG claiming 1.7 GB of text", QStringLiteral(".DirIcon"),
                   [] { return inUtf16(svgEmbedding(pngClaimingText(1'700'000'000))); }, Use::icon, QSize(128, 128),
                   QSize(), 1024},
        ReaderCase{"SVG icon in UTF-16 with a byte-order mark, embedding the same", QStringLiteral(".DirIcon"),
                   [] { return inUtf16(svgEmbedding(pngClaimingText(1'700'000'000)), true); }, Use::icon,
                   QSize(128, 128), QSize(), 1024},
        ReaderCase{"plain SVG icon in UTF-16", QStringLiteral("app.svg"),
                   [] { return inUtf16(plainSvg.sliced(plainSvg.indexOf("<svg")), true); }, Use::icon, QSize(64, 64),
                   QSize(64, 64)},
        ReaderCase{"SVG icon declaring an entity", QStringLiteral("app.svg"),
                   [] {
                       return R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa">]>)" + plainSvg.sliced(plainSvg.indexOf("<svg"));
                   },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"SVG icon with the SVG 1.1 document type", QStringLiteral("app.svg"),
                   [] {
                       return R"(<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" )"
                              R"("http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)"
                              + plainSvg.sliced(plainSvg.indexOf("<svg"));
                   },
                   Use::icon, QSize(64, 64), QSize(64, 64)},
        ReaderCase{"SVG icon giving an attribute a default", QStringLiteral("app.svg"),
                   [] {
                       return R"(<?xml version="1.0"?><!DOCTYPE svg [<!ATTLIST rect fill CDATA "red">]>)" + plainSvg.sliced(plainSvg.indexOf("<svg"));
                   },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"SVG icon using a shape of another file", QStringLiteral("app.svg"),
                   [] {
                       return QByteArray(plainSvg).replace("<rect", R"(<use href="file:///etc/other.svg#shape"/><rect)");
                   },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"SVG icon filled by a pattern of its own", QStringLiteral("app.svg"),
                   [] {
                       return QByteArray(plainSvg).replace("<rect", R"x(<defs><linearGradient id="g"/></defs><rect style="fill:url(#g)")x");
                   },
                   Use::icon, QSize(64, 64), QSize(64, 64)},
        ReaderCase{"SVG icon with a script under another prefix", QStringLiteral("app.svg"),
                   [] {
                       return QByteArray(plainSvg).replace("<rect", R"(<s:script xmlns:s="http://www.w3.org/2000/svg"/><rect)");
                   },
                   Use::icon, QSize(64, 64), QSize()},
        // A WebP is read no further than its RIFF header says, and charged for all its
        // decoder holds.
        ReaderCase{"WebP followed by 1.5 GB, named .jpg", QStringLiteral("a.jpg"), [] { return stillWebp(64, 64); },
                   Use::picture, QSize(512, 512), QSize(), 0, 1'500'000'000},
        ReaderCase{"WebP followed by a byte of padding", QStringLiteral("a.webp"), [] { return stillWebp(64, 32) + '\0'; },
                   Use::picture, QSize(64, 64), QSize(64, 32)},
        ReaderCase{"animated WebP of 6,000 x 5,000", QStringLiteral("a.webp"), [] { return animatedWebp(6000, 5000); },
                   Use::picture, QSize(512, 512), QSize()},
        ReaderCase{"animated WebP of 640 x 480", QStringLiteral("a.webp"), [] { return animatedWebp(640, 480); }, Use::picture,
                   QSize(640, 640), QSize(640, 480)},
        // A JPEG's decode is bounded in time by its scans.
        ReaderCase{"progressive JPEG with 2,000 empty scans", QStringLiteral("a.jpg"),
                   [] { return jpegWithEmptyScans(6000, 6000, 2000); }, Use::picture, QSize(512, 512), QSize()},
        ReaderCase{"progressive JPEG with 2,000 empty scans behind a stray byte", QStringLiteral("a.jpg"),
                   [] { return strayAfterFirstScan(jpegWithEmptyScans(6000, 6000, 2000)); }, Use::picture,
                   QSize(512, 512), QSize()},
        ReaderCase{"progressive JPEG", QStringLiteral("a.jpg"), [] { return jpegClaiming(64, 64, JpegScan::progressive); },
                   Use::picture, QSize(64, 64), QSize(64, 64)},
        // An icon's entry is charged for what the icon decoder holds, at the icon's limit.
        ReaderCase{"icon whose entry is at the icon's side", QStringLiteral("app.ico"),
                   [] { return iconHolding({greyPng(4096, 4096)}); }, Use::icon, QSize(256, 256), QSize(256, 256),
                   4096},
        // Decoded at 8 bytes a pixel, and scaled through a copy as deep: more than the budget.
        ReaderCase{"icon whose entry of 16 bits a sample is at the icon's side", QStringLiteral("app.ico"),
                   [] { return iconHolding({zeroPng(4096, 4096, 6, 16)}); }, Use::icon, QSize(256, 256), QSize(),
                   4096},
        ReaderCase{"PNG of 16 bits a sample", QStringLiteral("a.png"), [] { return zeroPng(1500, 1000, 6, 16); },
                   Use::picture, QSize(512, 512), QSize(512, 341)},
        ReaderCase{"interlaced PNG", QStringLiteral("a.png"), [] { return zeroPng(1500, 1000, 2, 8, true); },
                   Use::picture, QSize(512, 512), QSize(512, 341)},
        // XPM icons, once their header is checked.
        ReaderCase{"XPM icon", QStringLiteral("python3.11.xpm"), [] { return xpm(32, 32); }, Use::icon, QSize(64, 64),
                   QSize(32, 32)},
        ReaderCase{"XPM icon claiming 40,000 x 40,000", QStringLiteral("app.xpm"), [] { return xpm(4, 4, "40000 40000 2 1"); },
                   Use::icon, QSize(64, 64), QSize(), 4096},
        ReaderCase{"XPM icon whose values stand in a comment before a smaller decoy", QStringLiteral("app.xpm"),
                   [] { return xpmDecoyedBy(300, 300); }, Use::icon, QSize(64, 64), QSize(), 256},
        ReaderCase{"XPM icon of 20 characters a pixel", QStringLiteral("app.xpm"), [] { return xpm(4, 4, "4 4 2 20"); },
                   Use::icon, QSize(64, 64), QSize()},
        ReaderCase{"XPM named .png, as a photo", QStringLiteral("a.png"), [] { return xpm(32, 32); }, Use::picture,
                   QSize(64, 64), QSize()}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(PictureReader, DecodesNamesOnlyOfFormatsItDecodes)
{
    for (const char* name : {"a.jpg", "b.JPEG", "c.png", "d.ico", "e.cur", "f.gif", "g.bmp", "h.webp"})
        EXPECT_TRUE(PictureReader::decodesName(QString::fromUtf8(name))) << name;
    for (const char* name : {"a.icns", "b.pdf", "c.svg", "d.tiff", "e.heic", "f.tga", "g"})
        EXPECT_FALSE(PictureReader::decodesName(QString::fromUtf8(name))) << name;
}

TEST(PictureReader, ReadsBytesAsFilesAndTellsTheSizeBeforeDecoding)
{
    PictureReader reader(iconHolding({greyPng(300, 200)}), PictureReader::Options());
    ASSERT_TRUE(reader.canRead());
    EXPECT_EQ(reader.format(), "ico");
    EXPECT_EQ(reader.size(), QSize(300, 200));
    EXPECT_EQ(reader.read(QSize(150, 100)).size(), QSize(150, 100));
}

TEST(PictureReader, WithoutABudgetKeepsWithinItsSize)
{
    // 12,000 × 12,000 within the pixel limit, but a progressive JPEG holds over 256 MB
    // of coefficients: more than the budget.
    PictureReader reader(jpegClaiming(12'000, 12'000, JpegScan::progressive), PictureReader::Options());
    EXPECT_TRUE(reader.canRead());
    EXPECT_TRUE(reader.read(QSize(512, 512)).isNull());
}

// A JPEG that keeps every coefficient is decoded up to the scan limit and refused past
// it, whether its scans are of every component or of one.
TEST(PictureReader, DecodesAJpegUpToTheScanLimit)
{
    const QtMessages::Expected emptyScans(QtWarningMsg, QStringLiteral("premature end of data segment"));
    const auto scanned = [](int scans, RepeatedScan repeated, QImage::Format format) {
        const int own = format == QImage::Format_Grayscale8 ? 6 : 10;
        PictureReader reader(jpegWithEmptyScans(640, 640, scans - own, repeated, format), PictureReader::Options());
        DecodingBudget budget(PictureLimit::decodingBudget);
        return !reader.read(QSize(64, 64), &budget).isNull();
    };
    for (const auto& [repeated, format] : {std::pair(RepeatedScan::first, QImage::Format_RGB32),
                                           std::pair(RepeatedScan::firstOfOneComponent, QImage::Format_RGB32),
                                           std::pair(RepeatedScan::firstOfOneComponent, QImage::Format_Grayscale8)}) {
        SCOPED_TRACE(testing::Message() << int(repeated) << ", format " << int(format));
        EXPECT_TRUE(scanned(PictureReader::maxJpegScans, repeated, format));
        EXPECT_FALSE(scanned(PictureReader::maxJpegScans + 1, repeated, format));
    }
}

// A PNG that libpng cannot read scaled row by row (16 bits a sample, interlaced, grey
// or a palette), an icon's entry, a BMP and a WebP with alpha are decoded whole, and
// a grey JPEG at the decoder's scale, and scaled through a converted copy: each is charged for both, at least what Qt was
// measured to hold. A PNG in colour of 8 bits, not interlaced, is read scaled; one in
// colour with no alpha is scaled with no copy, and a charge of twice its 8 bytes a
// pixel at 16 bits would refuse such photos from 17 megapixels on; one in grey of 8
// bits charged 8 bytes a pixel, a grey scan of A4 at 600 dpi (35 megapixels).
TEST(PictureReader, ChargesAPictureDecodedWholeForTheCopyItIsScaledThrough)
{
    constexpr qint64 pixels = 1000 * 1000;
    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 atLeast;
        qint64 atMost;
        QSize scaled = QSize(100, 100);
    } cases[] = {
        {"16 bits a sample", zeroPng(1000, 1000, 6, 16), 2 * 8 * pixels, PictureLimit::decodingBudget},
        {"grey, 16 bits a sample", zeroPng(1000, 1000, 0, 16), 12 * pixels, 13 * pixels},
        {"RGB, 16 bits a sample", zeroPng(1000, 1000, 2, 16), 8 * pixels, 9 * pixels},
        {"grey, 8 bits a sample", zeroPng(1000, 1000, 0, 8), 6 * pixels, 7 * pixels},
        {"interlaced", zeroPng(1000, 1000, 6, 8, true), 2 * 4 * pixels, PictureLimit::decodingBudget},
        {"an icon's entry of 16 bits a sample", iconHolding({zeroPng(1000, 1000, 6, 16)}), 2 * 8 * pixels,
         PictureLimit::decodingBudget},
        {"an icon's entry", iconHolding({zeroPng(1000, 1000, 6, 8)}), 2 * 4 * pixels, 3 * 4 * pixels},
        {"8 bits a sample, read scaled", zeroPng(1000, 1000, 6, 8), 4 * pixels, 2 * 4 * pixels},
        {"a WebP with alpha", encoded(translucent(1000, 1000), "webp"), 2 * 4 * pixels, 3 * 4 * pixels},
        {"a grey JPEG scaled by a little", encoded(grey(1000, 1000), "jpeg"), 5 * pixels + 4 * 900 * 900,
         3 * 4 * pixels, QSize(900, 900)},
        {"a BMP", bmpHeaders(1000, 1000) + QByteArray(4 * pixels, '\0'), 2 * 4 * pixels, 3 * 4 * pixels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodingBudget budget(PictureLimit::decodingBudget);
        PictureReader reader(c.bytes, PictureReader::Options());
        EXPECT_EQ(reader.read(c.scaled, &budget).size(), c.scaled);
        EXPECT_GE(budget.peak(), c.atLeast);
        EXPECT_LE(budget.peak(), c.atMost);
    }
}

TEST(PictureReader, AStopRequestedBeforeTheDecodeGivesNoPicture)
{
    // The budget gives what is free at once, stopped or not: the decoder's reading stops.
    const auto stop = std::make_unique<std::stop_source>();
    stop->request_stop();
    DecodingBudget budget(PictureLimit::decodingBudget);
    PictureReader reader(encoded(filled(64, 64), "jpeg"), PictureReader::Options());
    EXPECT_TRUE(reader.read(QSize(), &budget, stop->get_token()).isNull());
}

TEST(PictureReader, AFileThatIsNoRegularFileIsNeverOpened)
{
    TestDir dir;
    EXPECT_FALSE(PictureReader(dir.path()).canRead());
    EXPECT_FALSE(PictureReader(dir.path(QStringLiteral("missing.png"))).canRead());
}

} // namespace
