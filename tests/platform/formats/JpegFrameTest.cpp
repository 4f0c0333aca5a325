#include "platform/formats/JpegFrame.h"
#include "support/HostilePicture.h"
#include "support/TestDir.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPEG").write(image);
    return bytes;
}

QByteArray colourJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return jpegOf(image);
}

// A segment of `marker` holding `payload`.
QByteArray segment(char marker, const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF", 1) + marker + char(length >> 8) + char(length & 0xFF) + payload;
}

// `jpeg` with `inserted` right after its start marker.
QByteArray withAfterStart(const QByteArray& jpeg, const QByteArray& inserted)
{
    return jpeg.left(2) + inserted + jpeg.mid(2);
}

// Qt writes colour as 4:2:0 (luma sampled 2 × 2) and grey as one component; a
// progressive file, or one whose first scan holds one of three components, keeps
// every coefficient.
TEST(JpegFrameTest, ReadsTheFrameAndWhetherEveryCoefficientIsKept)
{
    const std::optional<JpegFrame::Frame> colour = JpegFrame::ofBytes(colourJpeg());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->size, QSize(64, 48));
    ASSERT_EQ(colour->components.size(), 3u);
    EXPECT_EQ(colour->components[0].horizontal, 2);
    EXPECT_EQ(colour->components[0].vertical, 2);
    EXPECT_EQ(colour->components[1].horizontal, 1);
    EXPECT_FALSE(colour->wholeCoefficients);
    // Luma 8 × 6 blocks, each chroma 4 × 3, 128 bytes a block.
    EXPECT_EQ(colour->coefficientBytes(), (8 * 6 + 2 * 4 * 3) * 128);

    QImage grey(100, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    const std::optional<JpegFrame::Frame> oneComponent = JpegFrame::ofBytes(jpegOf(grey));
    ASSERT_TRUE(oneComponent);
    EXPECT_EQ(oneComponent->components.size(), 1u);
    EXPECT_EQ(oneComponent->coefficientBytes(), 13 * 4 * 128);

    const std::optional<JpegFrame::Frame> progressive = JpegFrame::ofBytes(jpegClaiming(9000, 8000, JpegScan::progressive));
    ASSERT_TRUE(progressive);
    EXPECT_EQ(progressive->size, QSize(9000, 8000));
    EXPECT_TRUE(progressive->wholeCoefficients);
    EXPECT_EQ(progressive->coefficientBytes(), (1126LL * 1000 + 2 * 563LL * 500) * 128);

    QByteArray split = colourJpeg();
    const qsizetype scan = split.indexOf(QByteArrayLiteral("\xFF\xDA"));
    ASSERT_GT(scan, 0);
    split[scan + 4] = 1;
    EXPECT_TRUE(JpegFrame::ofBytes(split)->wholeCoefficients);
}

// Segments of any kind before the frame are passed by their lengths, megabytes of
// them, fill bytes before a marker too; what is not a JPEG, or breaks before its frame, gives
// nothing; a frame whose scan lies beyond the bounds keeps every coefficient.
TEST(JpegFrameTest, WalksTheMarkersWithinItsBounds)
{
    const QByteArray jpeg = colourJpeg();
    const QByteArray exif = segment('\xE1', QByteArray(60'000, 'x'));
    EXPECT_EQ(JpegFrame::ofBytes(withAfterStart(jpeg, exif + exif))->size, QSize(64, 48));
    EXPECT_EQ(JpegFrame::ofBytes(withAfterStart(jpeg, QByteArray(10, '\xFF')))->size, QSize(64, 48));
    EXPECT_EQ(JpegFrame::ofBytes(withAfterStart(jpeg, QByteArray("\xFF\xD0", 2)))->size, QSize(64, 48));

    // Megabytes of metadata before the frame, as cameras write them.
    QByteArray metadata;
    for (int i = 0; i < 70; ++i)
        metadata += exif;
    EXPECT_EQ(JpegFrame::ofBytes(withAfterStart(jpeg, metadata))->size, QSize(64, 48));
    while (metadata.size() < JpegFrame::maxHeaderBytes)
        metadata += exif;
    EXPECT_FALSE(JpegFrame::ofBytes(withAfterStart(jpeg, metadata))) << "the frame lies past the bounds";
    QByteArray manySegments;
    for (int i = 0; i <= JpegFrame::maxSegments; ++i)
        manySegments += segment('\xFE', "note");
    EXPECT_FALSE(JpegFrame::ofBytes(withAfterStart(jpeg, manySegments)));

    const qsizetype scan = jpeg.indexOf(QByteArrayLiteral("\xFF\xDA"));
    const std::optional<JpegFrame::Frame> noScan = JpegFrame::ofBytes(jpeg.left(scan));
    ASSERT_TRUE(noScan);
    EXPECT_TRUE(noScan->wholeCoefficients);
    QByteArray lateScan = jpeg.left(scan);
    while (lateScan.size() < JpegFrame::maxHeaderBytes)
        lateScan += segment('\xE2', QByteArray(60'000, 'y'));
    EXPECT_TRUE(JpegFrame::ofBytes(lateScan + jpeg.mid(scan))->wholeCoefficients);

    const qsizetype at = jpeg.indexOf(QByteArrayLiteral("\xFF\xC0"));
    const QByteArray frame = jpeg.mid(at, 2 + 17); // a second frame before the first
    for (const QByteArray& broken : {QByteArray(), QByteArray("\xFF\xD8", 2), QByteArray("\x89PNG\r\n\x1A\n", 8),
                                     jpeg.left(at + 6),
                                     withAfterStart(jpeg, QByteArray("\xFF\xE1\x00\x01", 4)),
                                     withAfterStart(jpeg, QByteArray("junk")), withAfterStart(jpeg, frame),
                                     withAfterStart(jpeg, QByteArray(100, '\xFF'))}) {
        EXPECT_FALSE(JpegFrame::ofBytes(broken)) << broken.left(16).toHex().toStdString();
    }
    QByteArray noWidth = jpeg;
    noWidth[at + 7] = 0;
    noWidth[at + 8] = 0;
    EXPECT_FALSE(JpegFrame::ofBytes(noWidth));
    QByteArray badSampling = jpeg;
    badSampling[at + 11] = char(0x52);
    EXPECT_FALSE(JpegFrame::ofBytes(badSampling));
}

TEST(JpegFrameTest, ReadsAnOpenFileByPosition)
{
    TestDir dir;
    const QString path = dir.path(QStringLiteral("photo.jpg"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpegClaiming(9000, 8000, JpegScan::progressive));
    out.close();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    in.seek(5);
    const std::optional<JpegFrame::Frame> frame = JpegFrame::ofFile(in.handle());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size, QSize(9000, 8000));
    EXPECT_EQ(in.pos(), 5);
}

int scansOf(const QByteArray& bytes, int most = 1000)
{
    return JpegFrame::scanCount(
        [&bytes](char* into, qint64 count, qint64 offset) -> qint64 {
            const qint64 got = std::clamp<qint64>(bytes.size() - offset, 0, count);
            std::memcpy(into, bytes.constData() + offset, std::size_t(got));
            return got;
        },
        bytes.size(), most);
}

TEST(JpegFrameTest, CountsScansThroughTheirDataToAnEnd)
{
    const QByteArray progressive = jpegClaiming(64, 64, JpegScan::progressive);
    const int scans = scansOf(progressive);
    EXPECT_GE(scans, 6) << "a progressive file has several scans";
    EXPECT_EQ(scansOf(colourJpeg()), 1);
    EXPECT_EQ(scansOf(jpegWithEmptyScans(6000, 6000, 2000), 100), 101) << "counted to one past the most asked";
    EXPECT_EQ(scansOf(jpegWithEmptyScans(64, 64, 2000)), 1001);
    EXPECT_EQ(scansOf(jpegWithEmptyScans(64, 64, 40)), scans + 40);
    // A scan's marker bytes inside a segment are the segment's, not a scan.
    EXPECT_EQ(scansOf(withAfterStart(progressive, segment('\xFE', QByteArray("\xFF\xDA\x00\x08", 4).repeated(50)))), scans);
    // Restart markers and stuffed bytes in the data end no scan.
    const qsizetype scan = progressive.indexOf("\xFF\xDA");
    const qsizetype data = scan + 2 + ((quint8(progressive[scan + 2]) << 8) | quint8(progressive[scan + 3]));
    EXPECT_EQ(scansOf(progressive.left(data) + QByteArray("\xFF\x00\xFF\xD3", 4) + progressive.sliced(data)), scans);
    // What the decoder passes over before a marker ends no count.
    EXPECT_EQ(scansOf(strayAfterFirstScan(jpegWithEmptyScans(64, 64, 40))), scans + 40);
    const int half = scansOf(progressive.left(progressive.size() / 2));
    EXPECT_TRUE(half >= 1 && half < scans) << "a file cut short counts what it holds: " << half;
    EXPECT_EQ(scansOf("not a jpeg"), 0);
}

} // namespace
