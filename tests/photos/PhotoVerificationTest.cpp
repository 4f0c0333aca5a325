/*
 * Runs PhotoVerification's detail check on a real burst of 30 frames cut from one test photo and
 * counts how often pictures are decoded. SetUpTestSuite writes and analyses the frames once,
 * counting each print decode in printDecodes, and every test reuses the result. Each test calls
 * check with its own QThreadPool and the fixture's budget, sometimes through counting so each
 * detail decode is tallied in a Decodes. The verdicts check returns are fed to later checks or to
 * PhotoGrouping::group, which then must put all 30 frames in one group.
 */
#include "photos/KeptPictures.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoGrouping.h"
#include "photos/PhotoVerification.h"
#include "photos/Strictness.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PictureLimit.h"

#include <QHash>
#include <QRandomGenerator>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Read once, so every test uses the same threshold for each strictness.
const float normal = Strictnesses::threshold(Strictness::normal);
const float strict = Strictnesses::threshold(Strictness::strict);

// `count` frames of one burst of a photograph: the camera shaken by up to 4 % and
// the exposure changed by up to 5 % between frames.
QList<QUrl> burst(const TestDir& dir, int count)
{
    const QImage photo(QStringLiteral(BRIMSTACK_TEST_DATA "/photos/coffee.jpg"));
    // dx and dy are 1 % of the photo's width and height. A frame is 4 % smaller, so any offset of
    // 0 to 4 steps keeps it inside the photo.
    const int dx = photo.width() / 100, dy = photo.height() / 100;
    const QSize frame(photo.width() - 4 * dx, photo.height() - 4 * dy);
    // Seeded with 1, so the frames come out the same on every run.
    QRandomGenerator random(1);
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        // Converted to RGB32, so each scan line below can be read as QRgb values.
        QImage shot = photo.copy(QRect(QPoint(int(random.bounded(5)) * dx, int(random.bounded(5)) * dy), frame))
                          .convertToFormat(QImage::Format_RGB32);
        // Exposure falls in [0.95, 1.05). Each channel is clamped at 255, so brightening can't
        // wrap.
        const double exposure = 0.95 + random.bounded(0.1);
        for (int y = 0; y < shot.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
            for (int x = 0; x < shot.width(); ++x)
                line[x] = qRgb(std::min(255, int(qRed(line[x]) * exposure)),
                               std::min(255, int(qGreen(line[x]) * exposure)),
                               std::min(255, int(qBlue(line[x]) * exposure)));
        }
        // Two-digit numbers: frame00 to frame29 for 30 frames.
        const QString path = dir.path(QStringLiteral("frame%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        // A failed save fails the test, but its URL is still listed.
        EXPECT_TRUE(shot.save(path, "JPEG", 90));
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// How often each picture was decoded, by path, counted from any thread.
class Decodes
{
public:
    // Counts by path, so two URLs with the same path share one count.
    void count(const QUrl& url)
    {
        const std::lock_guard lock(m_mutex);
        ++m_counts[url.path()];
    }

    // The highest count of any one picture, or 0 when nothing was decoded.
    int most() const
    {
        const std::lock_guard lock(m_mutex);
        const QList<int> all = m_counts.values();
        return all.isEmpty() ? 0 : *std::max_element(all.begin(), all.end());
    }

    // 0 for a picture never decoded.
    int of(const QUrl& url) const
    {
        const std::lock_guard lock(m_mutex);
        return m_counts.value(url.path());
    }

    // The number of distinct paths decoded at least once.
    qsizetype pictures() const
    {
        const std::lock_guard lock(m_mutex);
        return m_counts.size();
    }

private:
    // Mutable, so the const readers can lock it.
    mutable std::mutex m_mutex;
    QHash<QString, int> m_counts;
};

// Counts each photo before returning its grey picture through the shared budget. The lambda holds
// both by reference, so they must outlive every check that uses these options.
PhotoVerification::Options counting(Decodes& decodes, DecodingBudget& budget)
{
    PhotoVerification::Options options;
    options.decode = [&decodes, &budget](const AnalyzedPhoto& photo) {
        decodes.count(photo.item.url);
        return PhotoVerification::greyOf(photo, budget, {});
    };
    return options;
}

class PhotoVerificationTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Allocated here and freed in TearDownTestSuite, so the folder and frames last across
        // every test of the suite.
        folder = new TestDir;
        frames = new QList<AnalyzedPhoto>;
        QThreadPool walks;
        // A budget of its own, separate from the per-test budget member.
        DecodingBudget budget(PictureLimit::decodingBudget);
        *frames = PhotoAnalysis::analyze(burst(*folder, 30), {}, walks, budget, {},
                                         [](const QUrl& url, DecodingBudget& shared, std::stop_token stop, bool withDetail) {
                                             // Counts every print decode the analysis makes; the
                                             // first test expects exactly one per frame.
                                             printDecodes.count(url);
                                             return PhotoAnalysis::analyzeOne(url, shared, std::move(stop), withDetail);
                                         })
                      .photos;
    }

    static void TearDownTestSuite()
    {
        delete frames;
        delete folder;
    }

    // Each test gets a fresh budget for check and greyOf.
    DecodingBudget budget{PictureLimit::decodingBudget};
    static inline TestDir* folder = nullptr;
    static inline QList<AnalyzedPhoto>* frames = nullptr;
    // Static, so the analysis lambda in SetUpTestSuite can reach it without capturing anything.
    static inline Decodes printDecodes;
};

// A cluster of 30 look-alikes: each photo is compared in detail with at most its four
// nearest, a pair whose photos are already joined is not compared but counted as
// done, and each picture is decoded twice at most: once for the print, once for the
// detail, however many of its pairs need it.
TEST_F(PhotoVerificationTest, AClusterOfLookAlikesCostsInProportionToItsPhotos)
{
    ASSERT_EQ(frames->size(), 30);
    QThreadPool walks;
    // Candidates are taken from the same order the grouping uses, to measure how many pairs a
    // check faces.
    const QList<AnalyzedPhoto> ordered = PhotoGrouping::ordered(*frames);
    const std::vector<PhotoGrouping::Candidate> candidates = PhotoGrouping::candidates(ordered, normal, walks);
    const qsizetype proposed = qsizetype(candidates.size());
    const qsizetype nearest = qsizetype(PhotoGrouping::nearestFew(candidates, 30).size());
    // 30 frames give 435 pairs; over 200 proposed means the prints put nearly every frame near the
    // others.
    EXPECT_GT(proposed, 200) << "the frames all look alike";

    Decodes decodes;
    QStringList texts;
    // Progress can arrive from pool threads, so appends are locked.
    std::mutex reporting;
    const PhotoVerification::Checked checked = PhotoVerification::check(
        *frames, {}, normal,
        [&](const QString& text) {
            const std::lock_guard lock(reporting);
            texts.append(text);
        },
        walks, budget, {}, counting(decodes, budget));
    ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();

    std::printf("30 look-alikes: %lld pairs proposed, %lld of the nearest, %lld compared in detail\n",
                qlonglong(proposed), qlonglong(nearest), qlonglong(checked.verdicts.size()));
    // Print and detail are each decoded exactly once for every one of the 30 frames.
    EXPECT_EQ(printDecodes.pictures(), 30);
    EXPECT_EQ(printDecodes.most(), 1);
    EXPECT_EQ(decodes.pictures(), 30);
    EXPECT_EQ(decodes.most(), 1);
    // At most four nearest for each of 30 photos: 120 pairs.
    EXPECT_LE(nearest, 4 * 30);
    EXPECT_LT(checked.verdicts.size(), nearest) << "pairs already joined are not compared";
    ASSERT_FALSE(texts.isEmpty());
    // The last progress text counts all nearest pairs as done, including those skipped because
    // their photos were already joined.
    EXPECT_EQ(texts.last(), QStringLiteral("Comparing %1 of %1 look-alike pairs").arg(nearest));

    const QList<PhotoGroup> groups = PhotoGrouping::group(*frames, normal, walks, &checked.verdicts);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].items.size(), 30);
}

// The verdicts so far are handed to the next check: at another strictness it keeps
// them and compares only the pairs it lacks; back at the first, nothing at all.
TEST_F(PhotoVerificationTest, AnotherStrictnessComparesOnlyThePairsItLacks)
{
    QThreadPool walks;
    // A first check at normal, with no verdicts known.
    const PhotoVerification::Checked atNormal = PhotoVerification::check(*frames, {}, normal, {}, walks, budget);
    ASSERT_TRUE(atNormal.error.isEmpty()) << atNormal.error.toStdString();
    // Starts from the normal verdicts. Every pair already decided must keep its verdict at strict.
    const PhotoVerification::Checked atStrict = PhotoVerification::check(*frames, atNormal.verdicts, strict, {}, walks, budget);
    for (const AnalyzedPhoto& a : *frames) {
        for (const AnalyzedPhoto& b : *frames) {
            if (atNormal.verdicts.checked(a.item, b.item)) {
                EXPECT_EQ(atStrict.verdicts.same(a.item, b.item), atNormal.verdicts.same(a.item, b.item));
            }
        }
    }
    Decodes decodes;
    const PhotoVerification::Checked back =
        PhotoVerification::check(*frames, atStrict.verdicts, normal, {}, walks, budget, {}, counting(decodes, budget));
    EXPECT_EQ(back.verdicts.size(), atStrict.verdicts.size());
    EXPECT_EQ(decodes.pictures(), 0);
    EXPECT_EQ(PhotoGrouping::group(*frames, normal, walks, &back.verdicts).size(), 1);
}

// The grey pictures the analysis kept are compared as they are: only the other
// photos are decoded, once each, and the verdicts are those decoding them gives.
TEST_F(PhotoVerificationTest, PicturesKeptByTheAnalysisAreNotDecodedAgain)
{
    QThreadPool walks;
    KeptPictures kept;
    // The first 20 frames get their grey picture kept ahead of time; only the other 10 need
    // decoding.
    for (const AnalyzedPhoto& photo : frames->mid(0, 20))
        kept.keep(photo.item.url, PhotoVerification::greyOf(photo, budget, {}));
    Decodes decodes;
    PhotoVerification::Options options = counting(decodes, budget);
    options.kept = &kept;
    const PhotoVerification::Checked withKept = PhotoVerification::check(*frames, {}, normal, {}, walks, budget, {}, options);
    ASSERT_TRUE(withKept.error.isEmpty()) << withKept.error.toStdString();
    // Only the 10 frames without a kept picture are decoded, once each.
    EXPECT_EQ(decodes.pictures(), 10);
    EXPECT_EQ(decodes.most(), 1);
    for (const AnalyzedPhoto& photo : frames->mid(0, 20))
        EXPECT_EQ(decodes.of(photo.item.url), 0) << photo.item.url.fileName().toStdString();

    const PhotoVerification::Checked decoding = PhotoVerification::check(*frames, {}, normal, {}, walks, budget);
    for (const AnalyzedPhoto& a : *frames) {
        for (const AnalyzedPhoto& b : *frames) {
            // The two runs may compare different pairs, so only pairs both compared are checked
            // against each other.
            if (withKept.verdicts.checked(a.item, b.item) && decoding.verdicts.checked(a.item, b.item)) {
                EXPECT_EQ(withKept.verdicts.same(a.item, b.item), decoding.verdicts.same(a.item, b.item));
            }
        }
    }
    const QList<PhotoGroup> groups = PhotoGrouping::group(*frames, normal, walks, &withKept.verdicts);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].items.size(), 30);
}

} // namespace
