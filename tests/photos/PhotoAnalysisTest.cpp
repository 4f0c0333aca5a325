#include "PhotoFixture.h"

#include "photos/KeptPictures.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoVerification.h"
#include "photos/PhotoThumbs.h"
#include "platform/formats/ExifReader.h"
#include "imaging/PictureAgreement.h"
#include "support/Forked.h"
#include "support/HostilePicture.h"
#include "support/QtMessages.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/desktop/DecoderMemory.h"
#include "platform/formats/PictureLimit.h"

#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct ExifDateCase
{
    const char* text;
    std::optional<QDateTime> date;
};

class ExifDateTest : public testing::TestWithParam<ExifDateCase>
{
};

TEST_P(ExifDateTest, ReadsOnlyTheExifPattern)
{
    EXPECT_EQ(PhotoAnalysis::parseExifDate(QLatin1String(GetParam().text)), GetParam().date);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExifDateTest,
    testing::Values(ExifDateCase{"2024:05:01 13:45:10", QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10))},
                    ExifDateCase{"1999:12:31 23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
                    ExifDateCase{"2024-05-01 13:45:10", std::nullopt}, ExifDateCase{"2024:05:01", std::nullopt},
                    ExifDateCase{"2024:13:01 10:00:00", std::nullopt}, ExifDateCase{"0000:00:00 00:00:00", std::nullopt},
                    ExifDateCase{"    :  :     :  :  ", std::nullopt}, ExifDateCase{"", std::nullopt}));

struct OrientationCase
{
    std::optional<int> orientation;
    QSize shown;
};

class OrientationTest : public testing::TestWithParam<OrientationCase>
{
};

// Only 5 to 8 turn the picture a quarter turn; anything else is upright.
TEST_P(OrientationTest, SwapsWidthAndHeightOnlyForAQuarterTurn)
{
    EXPECT_EQ(PhotoAnalysis::displayedSize(QSize(4032, 3024), GetParam().orientation), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Values, OrientationTest,
                         testing::Values(OrientationCase{std::nullopt, {4032, 3024}}, OrientationCase{0, {4032, 3024}},
                                         OrientationCase{1, {4032, 3024}}, OrientationCase{3, {4032, 3024}},
                                         OrientationCase{4, {4032, 3024}}, OrientationCase{5, {3024, 4032}},
                                         OrientationCase{6, {3024, 4032}}, OrientationCase{8, {3024, 4032}},
                                         OrientationCase{9, {4032, 3024}}, OrientationCase{65535, {4032, 3024}}));

FeaturePrint::Observation observation(int type, const std::vector<double>& values)
{
    FeaturePrint::Observation o{type, {}};
    for (const double v : values) {
        if (type == 2)
            o.data.append(reinterpret_cast<const char*>(&v), sizeof v);
        else {
            const float f = float(v);
            o.data.append(reinterpret_cast<const char*>(&f), sizeof f);
        }
    }
    return o;
}

TEST(PhotoAnalysisTest, VectorsAreScaledToUnitLengthAndUnusableOnesRefused)
{
    EXPECT_EQ(PhotoAnalysis::normalizedVector(observation(1, {3, 4})), (std::vector<float>{0.6f, 0.8f}));
    EXPECT_EQ(PhotoAnalysis::normalizedVector(observation(2, {0, 2})), (std::vector<float>{0.0f, 1.0f}));
    FeaturePrint::Observation partial = observation(1, {3, 4});
    partial.data.append("xy");
    EXPECT_EQ(PhotoAnalysis::normalizedVector(partial), (std::vector<float>{0.6f, 0.8f})) << "whole elements only";
    EXPECT_FALSE(PhotoAnalysis::normalizedVector(observation(3, {3, 4})));
    EXPECT_FALSE(PhotoAnalysis::normalizedVector(observation(1, {})));
    EXPECT_FALSE(PhotoAnalysis::normalizedVector(observation(1, {0, 0, 0})));
    EXPECT_FALSE(PhotoAnalysis::normalizedVector(observation(1, {std::nan(""), 1})));
}

// What is see-through counts as white, whatever colour the file keeps beneath it;
// a picture of one flat tone has no print.
TEST(PhotoAnalysisTest, SeeThroughPartsPrintAsWhiteAndFlatPicturesHaveNoVector)
{
    const auto withSquare = [](QImage image) {
        QPainter(&image).fillRect(32, 24, 64, 48, Qt::darkBlue);
        return image;
    };
    QImage hiddenBlack(128, 96, QImage::Format_ARGB32);
    hiddenBlack.fill(Qt::transparent);
    QImage hiddenRed(128, 96, QImage::Format_ARGB32);
    hiddenRed.fill(QColor(255, 0, 0, 0));
    QImage white(128, 96, QImage::Format_RGB32);
    white.fill(Qt::white);
    const std::optional<std::vector<float>> onWhite = PhotoAnalysis::vectorOf(withSquare(white));
    ASSERT_TRUE(onWhite);
    EXPECT_EQ(PhotoAnalysis::vectorOf(withSquare(hiddenBlack)), onWhite);
    EXPECT_EQ(PhotoAnalysis::vectorOf(withSquare(hiddenRed)), onWhite);

    EXPECT_FALSE(PhotoAnalysis::vectorOf(white));
    EXPECT_FALSE(PhotoAnalysis::vectorOf(hiddenRed));
    QImage red(128, 96, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_FALSE(PhotoAnalysis::vectorOf(red));
}

TEST(PhotoAnalysisTest, ReadsTheExifValuesAsWritten)
{
    const ExifReader::Facts facts =
        ExifReader::fromData(PhotoFixture::exifBlock(9, QByteArrayLiteral("2021:07:04 09:30:00")));
    EXPECT_EQ(facts.orientation, 9);
    EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2021:07:04 09:30:00"));
    EXPECT_FALSE(ExifReader::fromData(QByteArrayLiteral("no exif here")).orientation);
}

class AnalyzeOneTest : public testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.path(name);
        PhotoFixture::write(path, bytes);
        return path;
    }

    PhotoAnalysis::Outcome analyzeOne(const QString& path) { return PhotoAnalysis::analyzeOne(QUrl::fromLocalFile(path), budget); }

    TestDir dir;
    DecodingBudget budget{PictureLimit::decodingBudget};
};

TEST_F(AnalyzeOneTest, ATurnedPhotoIsMeasuredAndPrintedUpright)
{
    const QString path = write(QStringLiteral("turned.jpg"),
                               PhotoFixture::jpegWithExif(PhotoFixture::picture(800, 600),
                                                          PhotoFixture::exifBlock(6, QByteArrayLiteral("2020:02:03 04:05:06"))));
    const std::optional<AnalyzedPhoto> photo = analyzeOne(path).photo;
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->item.width, 600);
    EXPECT_EQ(photo->item.height, 800);
    EXPECT_EQ(photo->item.date, QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(photo->item.size, QFileInfo(path).size());
    EXPECT_EQ(photo->vector.size(), std::size_t(FeaturePrint::length));

    // The same picture stored upright gives the same print.
    QImage upright = PhotoFixture::picture(800, 600).transformed(QTransform().rotate(90));
    const QString plain = write(QStringLiteral("upright.jpg"), PhotoFixture::jpeg(upright));
    const std::optional<AnalyzedPhoto> other = analyzeOne(plain).photo;
    ASSERT_TRUE(other);
    float sum = 0;
    for (std::size_t i = 0; i < photo->vector.size(); ++i)
        sum += (photo->vector[i] - other->vector[i]) * (photo->vector[i] - other->vector[i]);
    EXPECT_LT(sum, 0.01f);
}

// The first files of a scan are decoded once, at the detail size: the print is made
// from that decode as alike as from the decoder's own smaller one, and the grey
// picture the detail check would decode is kept. A turned photo's thumbnail is
// resized upright, a small one's is the picture itself; files past the first are
// analysed as before, and keep nothing.
TEST_F(AnalyzeOneTest, TheFirstFilesAreDecodedAtTheDetailSizeAndTheirPicturesKept)
{
    const QList<QUrl> urls = {
        QUrl::fromLocalFile(write(QStringLiteral("large.jpg"), PhotoFixture::jpeg(PhotoFixture::picture(4000, 3000)))),
        QUrl::fromLocalFile(write(QStringLiteral("turned.jpg"),
                                  PhotoFixture::jpegWithExif(PhotoFixture::picture(2000, 1500), PhotoFixture::exifBlock(6, {})))),
        QUrl::fromLocalFile(write(QStringLiteral("small.jpg"), PhotoFixture::jpeg(PhotoFixture::picture(300, 200)))),
        QUrl::fromLocalFile(write(QStringLiteral("past.jpg"), PhotoFixture::jpeg(PhotoFixture::picture(1600, 1200)))),
    };
    QThreadPool walks;
    KeptPictures kept(3);
    const QList<AnalyzedPhoto> photos = PhotoAnalysis::analyze(urls, {}, walks, budget, {}, {}, &kept).photos;
    ASSERT_EQ(photos.size(), urls.size());
    EXPECT_EQ(kept.count(), 3);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const std::string name = urls[i].fileName().toStdString();
        const std::optional<AnalyzedPhoto> alone = analyzeOne(urls[i].toLocalFile()).photo;
        ASSERT_TRUE(alone) << name;
        EXPECT_EQ(QSize(photos[i].item.width, photos[i].item.height), QSize(alone->item.width, alone->item.height)) << name;
        float distance = 0;
        for (std::size_t k = 0; k < alone->vector.size(); ++k)
            distance += (photos[i].vector[k] - alone->vector[k]) * (photos[i].vector[k] - alone->vector[k]);
        EXPECT_LT(std::sqrt(distance), 0.02f) << name; // a tenth of the strict threshold
        const QImage grey = kept.of(urls[i]);
        if (i < 3) {
            EXPECT_EQ(grey, PhotoVerification::greyOf(photos[i], budget, {})) << name;
        } else {
            EXPECT_TRUE(grey.isNull()) << name;
        }
    }
    EXPECT_EQ(kept.of(urls[1]).size(), QSize(750, 1000));
}

// What is kept stays within its bytes, whatever the count allows: a picture that
// would go beyond them is not kept, nor one kept already a second time.
TEST(KeptPicturesTest, KeepsWithinItsBytes)
{
    QImage grey(100, 100, QImage::Format_Grayscale8);
    grey.fill(7);
    KeptPictures kept(4, 2 * grey.sizeInBytes());
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        kept.keep(QUrl::fromLocalFile(QStringLiteral("/p/") + name), grey);
    EXPECT_EQ(kept.count(), 2);
    EXPECT_EQ(kept.of(QUrl::fromLocalFile(QStringLiteral("/p/b"))), grey);
    EXPECT_TRUE(kept.of(QUrl::fromLocalFile(QStringLiteral("/p/c"))).isNull());
    EXPECT_TRUE(kept.keeps(3));
    EXPECT_FALSE(kept.keeps(4));
}

TEST_F(AnalyzeOneTest, AnOrientationAboveEightCountsAsUpright)
{
    const QString path = write(QStringLiteral("odd.jpg"), PhotoFixture::jpegWithExif(PhotoFixture::picture(800, 600),
                                                                                    PhotoFixture::exifBlock(9, {})));
    const std::optional<AnalyzedPhoto> photo = analyzeOne(path).photo;
    ASSERT_TRUE(photo);
    EXPECT_EQ(QSize(photo->item.width, photo->item.height), QSize(800, 600));
}

TEST_F(AnalyzeOneTest, WithoutACaptureTimeTheModificationDateStands)
{
    const QDateTime modified(QDate(2019, 1, 2), QTime(3, 4, 5));
    write(QStringLiteral("plain.png"), {});
    PhotoFixture::picture(64, 48).save(dir.path(QStringLiteral("plain.png")));
    write(QStringLiteral("otherpattern.jpg"),
          PhotoFixture::jpegWithExif(PhotoFixture::picture(64, 48),
                                     PhotoFixture::exifBlock(std::nullopt, QByteArrayLiteral("2020-02-03 04:05:06"))));
    for (const QString& name : {QStringLiteral("plain.png"), QStringLiteral("otherpattern.jpg")}) {
        dir.setModified(name, modified);
        const std::optional<AnalyzedPhoto> photo = analyzeOne(dir.path(name)).photo;
        ASSERT_TRUE(photo) << name.toStdString();
        EXPECT_EQ(photo->item.date, modified) << name.toStdString();
    }
}

// Files that are no pictures give nothing and could not be read; a flat picture,
// read whole, gives nothing on purpose.
TEST_F(AnalyzeOneTest, FilesThatAreNoPicturesGiveNothing)
{
    const QString text = dir.createFile(QStringLiteral("notes.jpg"), QByteArrayLiteral("hello, not a picture"));
    const QByteArray whole = PhotoFixture::jpeg(PhotoFixture::picture(200, 200));
    const QString damaged = write(QStringLiteral("damaged.jpg"), whole.left(40));
    // The JPEG decoder says what it thinks of these.
    const QtMessages::Expected decoderNotices(QtWarningMsg, QStringLiteral("JPEG"));
    // A picture of a format Qt hands to another decoder, under a photo's name.
    const QString svg = dir.createFile(QStringLiteral("holiday.jpg"),
                                       QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" "
                                                         "height=\"480\"><rect width=\"320\" height=\"480\"/></svg>"));
    const QString pdf = dir.createFile(QStringLiteral("scan.png"), QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    for (const QString& path : {text, damaged, dir.path(QStringLiteral("missing.jpg")), svg, pdf}) {
        const PhotoAnalysis::Outcome outcome = analyzeOne(path);
        EXPECT_FALSE(outcome.photo) << path.toStdString();
        EXPECT_TRUE(outcome.unreadable) << path.toStdString();
    }
    QImage flat(640, 480, QImage::Format_RGB32);
    flat.fill(QColor(40, 90, 160));
    const PhotoAnalysis::Outcome blank = analyzeOne(write(QStringLiteral("flat.jpg"), PhotoFixture::jpeg(flat)));
    EXPECT_FALSE(blank.photo);
    EXPECT_FALSE(blank.unreadable);
}

// A few kilobytes claiming 45,000 × 45,000 pixels are left out, by the analysis
// and the thumbnails alike, without decoding a pixel.
TEST_F(AnalyzeOneTest, PicturesClaimingTooManyPixelsAreNotDecoded)
{
    const QString path = write(QStringLiteral("claims.jpg"), jpegClaiming(45'000, 45'000));
    EXPECT_TRUE(analyzeOne(path).unreadable);
    EXPECT_TRUE(PhotoThumbs::decode(path, budget).isNull());
    // 200 megapixels at most; a size the header does not give is left to the decoder.
    EXPECT_FALSE(PictureLimit::allows(QSize(45'000, 45'000)));
    EXPECT_TRUE(PictureLimit::allows(QSize(16'000, 12'000)));
    EXPECT_TRUE(PictureLimit::allows(QSize()));
}

// A progressive file of a few kilobytes claiming 14,000 × 14,000 pixels, within the
// limit, would have the decoder hold over a gigabyte: it is refused by the cap on
// the decoder's memory instead, while a progressive photo is read as any other.
TEST_F(AnalyzeOneTest, AProgressivePictureNeedingMoreThanTheDecoderMayHoldIsNotDecoded)
{
    DecoderMemory::bound();
    const QtMessages::Expected refused(QtWarningMsg, QStringLiteral("Backing store|JPEG"));
    const QString path = write(QStringLiteral("progressive.jpg"), jpegClaiming(14'000, 14'000, JpegScan::progressive));
    ASSERT_TRUE(PictureLimit::allows(QSize(14'000, 14'000)));
    EXPECT_TRUE(analyzeOne(path).unreadable);
    EXPECT_TRUE(PhotoThumbs::decode(path, budget).isNull());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(PhotoFixture::picture(640, 480)));
    EXPECT_TRUE(analyzeOne(write(QStringLiteral("photo.jpg"), bytes)).photo);
}

// A PNG whose text chunk claims 1.7 GB, or whose compressed texts inflate to
// gigabytes, is left out by the analysis, its detail and the thumbnails without
// libpng taking what it claims; so is the first in an icon, which Qt reads by its
// content whatever its name.
TEST_F(AnalyzeOneTest, AHostilePngIsLeftOutWithoutTheMemoryItClaims)
{
    const QStringList paths = {write(QStringLiteral("claims.png"), pngClaimingText(1'700'000'000)),
                               write(QStringLiteral("inflates.png"), pngWithCompressedText(20)),
                               write(QStringLiteral("icon.jpg"), iconHolding({pngClaimingText(1'700'000'000)}))};
    EXPECT_LT(peakGrowthForked([&] {
                  return std::none_of(paths.begin(), paths.end(), [&](const QString& path) {
                      const QUrl url = QUrl::fromLocalFile(path);
                      return analyzeOne(path).photo
                             || !PhotoAnalysis::uprightPicture(url, PictureAgreement::detailSide, budget).isNull()
                             || !PhotoThumbs::decode(path, budget).isNull();
                  });
              }),
              32);
}

// All decoding of pictures, on every thread, holds one budget: a picture whose header
// asks more than is free waits until it is, or until its scan stops; one that asks
// more than the whole budget is left out without a pixel decoded (no cap of the
// decoder's own is set here).
TEST_F(AnalyzeOneTest, DecodingWaitsForItsShareOfTheBudget)
{
    const QString photo = write(QStringLiteral("photo.jpg"), PhotoFixture::jpeg(PhotoFixture::picture(640, 480)));
    std::optional<DecodingBudget::Reservation> most = budget.reserve(budget.bytes() - 1000);
    ASSERT_TRUE(most);
    std::optional<AnalyzedPhoto> analysed;
    std::atomic<bool> done = false;
    std::thread analysing([&] {
        analysed = analyzeOne(photo).photo;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return budget.waiting() == 1; }, kPatienceMs));
    EXPECT_FALSE(done);
    std::stop_source scan;
    std::thread stopped([&] {
        EXPECT_TRUE(PhotoAnalysis::uprightPicture(QUrl::fromLocalFile(photo), 1024, budget, scan.get_token()).isNull());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return budget.waiting() == 2; }, kPatienceMs));
    scan.request_stop();
    stopped.join();
    EXPECT_FALSE(done);
    most.reset();
    analysing.join();
    EXPECT_TRUE(analysed);

    const QString larger = write(QStringLiteral("larger.jpg"), jpegClaiming(14'000, 14'000, JpegScan::progressive));
    EXPECT_TRUE(analyzeOne(larger).unreadable);
    EXPECT_TRUE(PhotoAnalysis::uprightPicture(QUrl::fromLocalFile(larger), 1024, budget).isNull());
}

// Qt decodes the PNG an icon holds at the PNG's own size, whatever the icon's
// directory says (16 × 16 here): the budget is asked for that, and a picture that
// asks more than the whole budget couldn't be read.
TEST_F(AnalyzeOneTest, AnIconIsDecodedWithinTheBudgetAtThePictureItHolds)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PhotoFixture::picture(1000, 1000).save(&buffer, "PNG"));
    const QString icon = write(QStringLiteral("icon.jpg"), iconHolding({png}));
    const QUrl url = QUrl::fromLocalFile(icon);
    // Qt's icon decoder holds the entry's picture twice, as its PNG decoder gives it
    // and converted, and the entry's bytes.
    for (const qint64 bytes : {qint64(16) << 20, qint64(6) << 20, qint64(2) << 20}) {
        SCOPED_TRACE(bytes);
        DecodingBudget given(bytes);
        const bool fits = bytes > 2 * 1000 * 1000 * 4 + png.size();
        EXPECT_NE(PhotoAnalysis::analyzeOne(url, given).unreadable, fits);
        EXPECT_NE(PhotoThumbs::decode(icon, given).isNull(), fits);
        EXPECT_NE(PhotoAnalysis::uprightPicture(url, 500, given).isNull(), fits);
    }
}

// Progress after every 5th finished file and after the last; files that give
// nothing still count.
TEST(PhotoAnalysisTest, ReportsProgressAndKeepsTheInputOrder)
{
    struct Case
    {
        int count;
        QStringList texts;
    };
    for (const Case& c : {Case{0, {}}, Case{3, {QStringLiteral("Analyzing 3 of 3")}},
                          Case{10, {QStringLiteral("Analyzing 5 of 10"), QStringLiteral("Analyzing 10 of 10")}}}) {
        QList<QUrl> urls;
        for (int i = 0; i < c.count; ++i)
            urls.append(QUrl::fromLocalFile(QStringLiteral("/p/%1.jpg").arg(i)));
        std::mutex mutex;
        QStringList texts;
        QThreadPool walks;
        DecodingBudget budget(PictureLimit::decodingBudget);
        const PhotoAnalysis::Analysis analysis = PhotoAnalysis::analyze(
            urls,
            [&](const QString& text) {
                const std::lock_guard lock(mutex);
                texts.append(text);
            },
            walks, budget, {}, [](const QUrl& url, DecodingBudget&, std::stop_token, bool) -> PhotoAnalysis::Outcome {
                if (url.fileName() == QStringLiteral("1.jpg"))
                    return {std::nullopt, true};
                AnalyzedPhoto photo;
                photo.item.url = url;
                return {photo, false};
            });
        const QList<AnalyzedPhoto>& photos = analysis.photos;
        EXPECT_EQ(texts, c.texts) << c.count;
        EXPECT_EQ(analysis.unreadable, c.count > 1 ? 1 : 0) << c.count;
        ASSERT_EQ(photos.size(), std::max(0, c.count - 1));
        for (qsizetype i = 1; i < photos.size(); ++i)
            EXPECT_LT(photos[i - 1].item.url.fileName(), photos[i].item.url.fileName());
    }
}

} // namespace
