/*
 * Checks PhotoGrouping's grouping, keeper choice and reason texts on small hand-built photos whose
 * vectors, dates, widths and sizes are set directly. photo fills an AnalyzedPhoto under /pics from
 * a vector and an hour offset from t0. names reads a group back as file names, so expectations
 * compare ordered lists. Each grouping call gets its own QThreadPool and a threshold; the last
 * case also passes PhotoVerdicts, which then decide which proposed pairs join. pickKeeper and
 * reason are checked on their own, through KeeperCase rows and the item helper.
 */
#include "photos/PhotoGrouping.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <algorithm>
#include <random>

namespace {

// A fixed reference time, so every date is a known offset in hours and no result depends on the
// clock.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

// Height is always 100, so width alone sets resolution. hours shifts the date by hours × 3600
// seconds from t0: 49 gives t0 + 176,400 s.
AnalyzedPhoto photo(const QString& name, std::vector<float> vector, qint64 hours = 0, int width = 100,
                    qint64 size = 1000)
{
    AnalyzedPhoto p;
    p.item.url = QUrl::fromLocalFile(QStringLiteral("/pics/") + name);
    p.item.size = size;
    p.item.width = width;
    p.item.height = 100;
    p.item.date = t0.addSecs(hours * 3600);
    p.vector = std::move(vector);
    return p;
}

// Keeps the group's own order, so comparing these lists also checks the order the grouping chose.
QStringList names(const PhotoGroup& group)
{
    QStringList list;
    for (const PhotoItem& item : group.items)
        list.append(item.url.fileName());
    return list;
}

// Photos far from each other and from everything near the origin.
QList<AnalyzedPhoto> scattered(int count, qint64 hoursApart)
{
    QList<AnalyzedPhoto> photos;
    // Photo i lies at (100 + 10i, 0), 10 apart from its neighbour and far beyond every threshold
    // used here. Its date is i × hoursApart hours after t0, so 0 puts them all at t0.
    for (int i = 0; i < count; ++i)
        photos.append(photo(QStringLiteral("far%1.jpg").arg(i), {float(100 + 10 * i), 0.0f}, i * hoursApart));
    return photos;
}

// A group needs two photos: both the empty list and a single photo give none.
TEST(PhotoGroupingTest, FewerThanTwoPhotosMakeNoGroup)
{
    QThreadPool walks;
    EXPECT_TRUE(PhotoGrouping::group({}, 0.5f, walks).isEmpty());
    EXPECT_TRUE(PhotoGrouping::group({photo(QStringLiteral("a.jpg"), {1, 0})}, 0.5f, walks).isEmpty());
}

TEST(PhotoGroupingTest, TwoIdenticalPhotosFormOneGroupWithTheKeeperFirstAndTheOtherTicked)
{
    QThreadPool walks;
    // The vectors are identical, so the distance is zero. big.jpg is wider (200 against 50) and an
    // hour newer, so it is kept and listed first, and only small.jpg is ticked.
    const QList<PhotoGroup> groups = PhotoGrouping::group(
        {photo(QStringLiteral("small.jpg"), {1, 0}, 0, 50), photo(QStringLiteral("big.jpg"), {1, 0}, 1, 200)}, 0.35f, walks);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(names(groups[0]), (QStringList{QStringLiteral("big.jpg"), QStringLiteral("small.jpg")}));
    EXPECT_EQ(groups[0].keeper.fileName(), QStringLiteral("big.jpg"));
    EXPECT_EQ(groups[0].selected, (QSet<QUrl>{groups[0].items[1].url}));
    // Each group carries a non-null id; the model addresses toggles and keeper changes by it.
    EXPECT_FALSE(groups[0].id.isNull());
}

// The threshold is a strict bound on the squared distance: 0.5 × 0.5 is exactly 0.25.
TEST(PhotoGroupingTest, ADistanceEqualToTheThresholdDoesNotJoin)
{
    QThreadPool walks;
    // (0.5, 0) against the origin gives a squared distance of 0.25, equal to 0.5², so the pair
    // stays apart. (0.49, 0) gives 0.2401 and joins.
    EXPECT_TRUE(PhotoGrouping::group({photo(QStringLiteral("a.jpg"), {0.5f, 0}), photo(QStringLiteral("b.jpg"), {0, 0})},
                                     0.5f, walks)
                    .isEmpty());
    EXPECT_EQ(PhotoGrouping::group({photo(QStringLiteral("a.jpg"), {0.49f, 0}), photo(QStringLiteral("b.jpg"), {0, 0})},
                                   0.5f, walks)
                  .size(),
              1);
    // A NaN component makes the comparison false, so that pair stays apart too.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(PhotoGrouping::group({photo(QStringLiteral("a.jpg"), {nan, 0}), photo(QStringLiteral("b.jpg"), {0, 0})},
                                     0.5f, walks)
                    .isEmpty());
}

TEST(PhotoGroupingTest, JoinsAreTransitiveAndVectorsOfOtherLengthsNeverJoinDirectly)
{
    QThreadPool walks;
    // a–b and b–c are each 0.3 apart (0.09 < 0.1225), but a–c is 0.6 apart (0.36). c joins only
    // through b.
    const QList<PhotoGroup> chain = PhotoGrouping::group(
        {photo(QStringLiteral("a.jpg"), {0, 0}, 0), photo(QStringLiteral("b.jpg"), {0.3f, 0}, 1),
         photo(QStringLiteral("c.jpg"), {0.6f, 0}, 2)},
        0.35f, walks);
    ASSERT_EQ(chain.size(), 1);
    EXPECT_EQ(chain[0].items.size(), 3);

    // Both vectors are all zeros, but lengths 2 and 3 are never compared.
    EXPECT_TRUE(PhotoGrouping::group({photo(QStringLiteral("a.jpg"), {0, 0}), photo(QStringLiteral("b.jpg"), {0, 0, 0})},
                                     0.5f, walks)
                    .isEmpty());
}

// From 1,500 photos on, photos more than 48 hours apart are not compared directly,
// but a chain of photos in between still joins them.
TEST(PhotoGroupingTest, ManyPhotosAreComparedOnlyWithinTwoDaysButChainsStillJoin)
{
    QThreadPool walks;
    // 1,497 far photos, all at t0, bring the list close to the 1,500 limit without forming any
    // group.
    QList<AnalyzedPhoto> base = scattered(1497, 0);
    QList<AnalyzedPhoto> twoApart = base;
    twoApart.append(photo(QStringLiteral("x.jpg"), {0, 0}, 0));
    twoApart.append(photo(QStringLiteral("y.jpg"), {0, 0}, 49));
    // x and y are identical and 49 hours apart; with 1,499 photos they are still compared.
    EXPECT_EQ(PhotoGrouping::group(twoApart, 0.35f, walks).size(), 1) << "1,499 photos: every pair is compared";
    // z is far from everything, but as the 1,500th photo it stops x and y from being compared.
    twoApart.append(photo(QStringLiteral("z.jpg"), {50, 50}, 100));
    EXPECT_TRUE(PhotoGrouping::group(twoApart, 0.35f, walks).isEmpty()) << "1,500 photos: 49 hours apart";

    QList<AnalyzedPhoto> chained = base;
    chained.append(photo(QStringLiteral("x.jpg"), {0, 0}, 0));
    // x–m and m–y are each 40 hours apart, inside 48, so the chain joins x and y although they are
    // 80 hours apart.
    chained.append(photo(QStringLiteral("m.jpg"), {0, 0}, 40));
    chained.append(photo(QStringLiteral("y.jpg"), {0, 0}, 80));
    const QList<PhotoGroup> groups = PhotoGrouping::group(chained, 0.35f, walks);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].items.size(), 3);
}

// The same file reached through two folders (a bind mount, a folder given twice)
// is one photo: it must never be offered as its own copy.
TEST(PhotoGroupingTest, TheSameDirectoryEntryReachedTwiceIsOnePhoto)
{
    QThreadPool walks;
    AnalyzedPhoto first = photo(QStringLiteral("a.jpg"), {0, 0});
    // The copy below shares this stamp and differs only in its path.
    first.item.stamp = {1, 42, 1, 7, 0};
    AnalyzedPhoto again = first;
    again.item.url = QUrl::fromLocalFile(QStringLiteral("/mnt/bind/a.jpg"));
    EXPECT_TRUE(PhotoGrouping::group({first, again}, 0.5f, walks).isEmpty());

    AnalyzedPhoto hardLink = first;
    // The stamp is the same but the file name differs, so the pair groups.
    hardLink.item.url = QUrl::fromLocalFile(QStringLiteral("/pics/b.jpg"));
    EXPECT_EQ(PhotoGrouping::group({first, hardLink}, 0.5f, walks).size(), 1) << "another name is another entry";
}

// Analysis hands photos over in whatever order they finished.
TEST(PhotoGroupingTest, TheResultDoesNotDependOnTheOrderPhotosComeIn)
{
    QThreadPool walks;
    QList<AnalyzedPhoto> photos;
    // Twelve photos at x = 0, 10 and 20 make three groups of four. The first, unshuffled call
    // fixes the expected groups and their order.
    for (int i = 0; i < 12; ++i)
        photos.append(photo(QStringLiteral("p%1.jpg").arg(i), {float(i % 3) * 10, 0}, 0));
    const QList<PhotoGroup> expected = PhotoGrouping::group(photos, 0.35f, walks);
    // Seeded, so the five shuffles are the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(photos.begin(), photos.end(), random);
        const QList<PhotoGroup> groups = PhotoGrouping::group(photos, 0.35f, walks);
        ASSERT_EQ(groups.size(), expected.size());
        for (qsizetype g = 0; g < groups.size(); ++g)
            EXPECT_EQ(names(groups[g]), names(expected[g]));
    }
}

TEST(PhotoGroupingTest, GroupsComeLargestReclaimableFirst)
{
    QThreadPool walks;
    const qint64 mb = 1'000'000;
    // Three 0.5 MB photos at (0, 0) and two 2 MB photos at (9, 9). Leaving out each keeper, they
    // reclaim 2 × 0.5 MB = 1 MB and 1 × 2 MB = 2 MB, so the pair comes first.
    const QList<PhotoGroup> groups = PhotoGrouping::group(
        {photo(QStringLiteral("s1.jpg"), {0, 0}, 0, 100, mb / 2), photo(QStringLiteral("s2.jpg"), {0, 0}, 0, 100, mb / 2),
         photo(QStringLiteral("s3.jpg"), {0, 0}, 0, 100, mb / 2), photo(QStringLiteral("b1.jpg"), {9, 9}, 0, 100, 2 * mb),
         photo(QStringLiteral("b2.jpg"), {9, 9}, 0, 100, 2 * mb)},
        0.35f, walks);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].reclaimable(), 2 * mb);
    EXPECT_EQ(groups[1].reclaimable(), mb);
}

// One pickKeeper row: a test name, two photos in the order they are passed, and the file name that
// should be kept.
struct KeeperCase
{
    const char* name;
    PhotoItem first;
    PhotoItem second;
    const char* keeper;
};

// Builds a photo under /p/ with its last member left default; hours offsets its date from t0.
PhotoItem item(const char* name, int width, int height, qint64 size, qint64 hours)
{
    return {QUrl::fromLocalFile(QStringLiteral("/p/") + QLatin1String(name)), size, width, height, t0.addSecs(hours * 3600), {}};
}

class KeeperTest : public testing::TestWithParam<KeeperCase>
{
};

TEST_P(KeeperTest, PicksTheBestPhoto)
{
    const KeeperCase& c = GetParam();
    // Both rows' photos are non-empty, so the result is dereferenced directly.
    EXPECT_EQ(PhotoGrouping::pickKeeper({c.first, c.second})->url.fileName(), QLatin1String(c.keeper));
}

// The rules apply in order. Resolution beats a file 9,000,000 times larger and 9 hours newer; then
// file size, then date. A full tie keeps the photo passed first.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeeperTest,
    testing::Values(KeeperCase{"resolution", item("12mp", 4000, 3000, 1, 0), item("3mp", 2000, 1500, 9'000'000, 9), "12mp"},
                    KeeperCase{"larger file", item("small", 10, 10, 5, 9), item("large", 10, 10, 6, 0), "large"},
                    KeeperCase{"newer", item("old", 10, 10, 5, 0), item("new", 10, 10, 5, 1), "new"},
                    KeeperCase{"full tie", item("first", 10, 10, 5, 0), item("second", 10, 10, 5, 0), "first"}),
    [](const testing::TestParamInfo<KeeperCase>& param) {
        // Test parameter names can't hold spaces, so each space becomes an underscore.
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(PhotoGroupingTest, NoPhotosGiveNoKeeper)
{
    // An empty list gives an empty result, not a default item.
    EXPECT_FALSE(PhotoGrouping::pickKeeper({}));
}

TEST(PhotoGroupingTest, ReasonsSayWhyTheKeeperIsBetter)
{
    const PhotoItem keeper = item("IMG_1.jpg", 4032, 3024, 3'000'000, 5);
    // The reason names the first rule the keeper wins on: 4032×3024 over 1024×768, even though the
    // copy is larger and newer.
    EXPECT_EQ(PhotoGrouping::reason(item("copy.jpg", 1024, 768, 9'000'000, 9), keeper),
              QStringLiteral("Looks like IMG_1.jpg, which is being kept because it has higher resolution "
                             "(4032×3024 vs 1024×768)."));
    // A copy with zero width and height is shown as a dash.
    EXPECT_EQ(PhotoGrouping::reason(item("copy.jpg", 0, 0, 1, 0), keeper),
              QStringLiteral("Looks like IMG_1.jpg, which is being kept because it has higher resolution "
                             "(4032×3024 vs —)."));
    // At equal resolution, size decides, shown rounded to MB: 3,000,000 bytes reads as 3 MB.
    EXPECT_EQ(PhotoGrouping::reason(item("copy.jpg", 4032, 3024, 2'000'000, 0), keeper),
              QStringLiteral("Looks like IMG_1.jpg, which is being kept because it is a larger file (3 MB vs 2 MB)."));
    // At equal resolution and size, the keeper at hour 5 is newer than the copy at hour 1.
    EXPECT_EQ(PhotoGrouping::reason(item("copy.jpg", 4032, 3024, 3'000'000, 1), keeper),
              QStringLiteral("Looks like IMG_1.jpg, which is being kept because it is newer."));
    // The copy at hour 9 wins or ties on every rule, so the keeper is kept only by the user's
    // choice.
    EXPECT_EQ(PhotoGrouping::reason(item("copy.jpg", 4032, 3024, 3'000'000, 9), keeper),
              QStringLiteral("Looks like IMG_1.jpg, which is being kept because you chose to keep it."));
}

// Pictures of paper also carry a layout print: two of them join only when it agrees
// too, a page never joins a picture that is none, and no chain of joins runs
// through a pair that the page test parts.
// The print proposes and the verdicts decide: photos close in the print join only
// when their pictures were found to show the same thing, and a pair never compared
// does not join. Two pages whose layout prints agree are proposed however far
// apart their feature prints lie.
TEST(PhotoGroupingTest, PairsJoinOnlyWhenTheirPicturesAgree)
{
    QThreadPool walks;
    // A photo that also carries a layout print.
    const auto page = [](const QString& name, std::vector<float> vector, std::vector<float> layout, qint64 hours) {
        AnalyzedPhoto p = photo(name, std::move(vector), hours);
        p.page = std::move(layout);
        return p;
    };
    const std::vector<float> lease = {1, 0, 0};
    const AnalyzedPhoto original = page(QStringLiteral("lease.jpg"), {1, 0}, lease, 0);
    // Its feature print (0, 1) lies 2 away squared from the lease's (1, 0). Its layout lies only
    // 0.02 away squared, so the pair is still proposed.
    const AnalyzedPhoto scan = page(QStringLiteral("lease-scan.jpg"), {0, 1}, {0.9f, 0.1f, 0}, 1);
    // Its feature print equals the lease's, but its layout is 2 away squared.
    const AnalyzedPhoto invoice = page(QStringLiteral("invoice.jpg"), {1, 0}, {0, 1, 0}, 2);
    // It has no layout print, so it never joins a page, although its feature print equals the
    // lease's.
    const AnalyzedPhoto wall = photo(QStringLiteral("wall.jpg"), {1, 0}, 3);
    PhotoVerdicts verdicts;
    // Only two pairs have verdicts: original–scan shows the same thing, original–invoice does not.
    verdicts.record(original.item, scan.item, true);
    verdicts.record(original.item, invoice.item, false);
    const QList<PhotoGroup> groups = PhotoGrouping::group({original, scan, invoice, wall}, 0.35f, walks, &verdicts);
    ASSERT_EQ(groups.size(), 1);
    // Every rule ties except the date, and the scan is an hour newer, so it is kept and listed
    // first.
    EXPECT_EQ(names(groups[0]), (QStringList{QStringLiteral("lease-scan.jpg"), QStringLiteral("lease.jpg")}));
    EXPECT_EQ(PhotoGrouping::group({original, invoice, wall}, 0.35f, walks).size(), 1) << "without verdicts the print decides";
}

} // namespace
