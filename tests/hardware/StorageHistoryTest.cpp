/*
 * Exercises StorageHistory, which records free disk space in a JSON file at most once an hour,
 * keeps ninety days of samples and posts a throttled low-disk notification. Every test runs
 * against a hand-moved clock, a hand-set free space and a fake notifier, in a home folder of its
 * own, so the data file starts absent. start() loads the file, takes a sample when one is due and
 * checks the alert; tick() repeats the sample and alert steps. Tests read the file back byte for
 * byte to pin its exact form, how unreadable files are moved aside, and how a full disk is
 * reported.
 */
#include "hardware/StorageHistory.h"

#include "platform/desktop/Notifier.h"
#include "platform/files/Paths.h"
#include "support/SmallDisk.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <limits>

namespace {

using Sample = StorageHistory::Sample;

struct Posted
{
    QString identifier, title, body;
};

// Posts only while a service is available, as the real notifier does.
class FakeNotifier : public Notifier
{
public:
    // The connection names no bus; availability and posting come from the overrides below.
    FakeNotifier()
        : Notifier(QDBusConnection(QStringLiteral("no bus")))
    {
    }
    bool isAvailable() const override { return available; }
    void post(const QString& identifier, const QString& title, const QString& body) override
    {
        if (isAvailable())
            posted.append({identifier, title, body});
    }

    // Tests set this to false to show that an alert still stamps its time without posting.
    bool available = true;
    QList<Posted> posted;
};

// A fixed UTC noon; every time in these tests is an offset from it.
const QDateTime kStart(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
constexpr qint64 kGB = 1'000'000'000;
constexpr qint64 kPlenty = 500 * kGB;
constexpr qint64 kTotal = 1'000 * kGB;

// A history with a hand-moved clock and volume, in a home folder of its own.
class StorageHistoryTest : public ::testing::Test
{
protected:
    // Both lambdas capture this and read `now` and `space` as each test sets them. Every member
    // they touch is declared before `history` and so exists before it. The space source counts its
    // reads, which lets a test prove that start() ran only once.
    StorageHistoryTest()
        : history(testSettings().defaults, notifier, [this] { return now; },
                  [this]() -> std::optional<StorageHistory::Space> {
                      ++spaceReads;
                      return space;
                  })
    {
        home.becomeHome();
    }

    static QByteArray sampleJson(const char* date, qint64 free, qint64 total = kTotal)
    {
        // Writes one sample in the file's own key order, for example
        // {"date":"…","free":3,"total":1000000000000} for a free value of 3.
        return QStringLiteral(R"({"date":"%1","free":%2,"total":%3})")
            .arg(QString::fromLatin1(date))
            .arg(free)
            .arg(total)
            .toUtf8();
    }

    void writeFile(const QByteArray& content)
    {
        // A fresh home has no data folder, so it is created before the file is written.
        QDir().mkpath(Paths::dataFolder());
        QFile file(StorageHistory::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray fileContent()
    {
        QFile file(StorageHistory::filePath());
        // An absent file reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts with one sample at kStart, then moves the clock by `seconds`.
    void startAndWait(qint64 seconds)
    {
        history.start();
        now = now.addSecs(seconds);
    }

    TestDir home;
    QDateTime now = kStart;
    std::optional<StorageHistory::Space> space = StorageHistory::Space{kPlenty, kTotal};
    int spaceReads = 0;
    FakeNotifier notifier;
    StorageHistory history;
};

TEST_F(StorageHistoryTest, FirstStartWritesOneSampleInTheExactForm)
{
    QSignalSpy changed(&history, &StorageHistory::samplesChanged);
    // The time is 750 ms past noon: the sample keeps the exact time in memory, but the file stores
    // whole seconds.
    now = kStart.addMSecs(750);

    history.start();

    EXPECT_EQ(history.samples(), (QList<Sample>{{now, kPlenty, kTotal}}));
    EXPECT_EQ(changed.count(), 1);
    // The file is a JSON array with no spaces, and dates are in ISO form ending in Z.
    EXPECT_EQ(fileContent(), "[" + sampleJson("2024-03-01T12:00:00Z", kPlenty) + "]");
}

TEST_F(StorageHistoryTest, StartsOnceOnly)
{
    history.start();
    // Two hours later a sample would be due if the second start did anything; the single space
    // read shows it did nothing.
    now = now.addSecs(7'200);
    history.start();
    EXPECT_EQ(spaceReads, 1);
    EXPECT_EQ(history.samples().size(), 1);
}

TEST_F(StorageHistoryTest, LoadsSortedAndKeepsFileOrderForEqualDates)
{
    writeFile("[" + sampleJson("2024-03-01T10:00:00Z", 3) + "," + sampleJson("2024-03-01T09:00:00Z", 1)
              + "," + sampleJson("2024-03-01T10:00:00Z", 2) + "]");
    // The stored samples run 10:00, 09:00, 10:00. Sorting puts 09:00 first, and the two 10:00
    // samples keep their file order (free 3, then 2), so the sort is stable. 10:30 is under an
    // hour after 10:00, so no new sample is added.
    now = kStart.addSecs(-5'400); // 10:30, too soon after the last stored sample for a new one

    history.start();

    QList<qint64> frees;
    for (const Sample& sample : history.samples())
        frees.append(sample.free);
    EXPECT_EQ(frees, (QList<qint64>{1, 3, 2}));
}

// Seconds after the first sample, and how many samples there are after a tick then.
class SampleSpacingTest : public StorageHistoryTest,
                          public ::testing::WithParamInterface<std::pair<qint64, int>>
{
};

// 3 599 s after the first sample gives no new one and 3 600 s does, so a full hour is enough. A
// clock moved back by 60 s gives none.
TEST_P(SampleSpacingTest, SamplesAtMostOnceAnHour)
{
    const auto [seconds, samples] = GetParam();
    startAndWait(seconds);
    history.tick();
    EXPECT_EQ(history.samples().size(), samples);
    // Each sample holds one date key, so counting the keys counts the samples written to the file.
    EXPECT_EQ(fileContent().count("date"), samples);
}

// A last sample in the future (the clock went back) counts as too recent.
INSTANTIATE_TEST_SUITE_P(Seconds, SampleSpacingTest,
                         ::testing::Values(std::pair<qint64, int>{3'599, 1},
                                           std::pair<qint64, int>{3'600, 2},
                                           std::pair<qint64, int>{-60, 1}));

TEST_F(StorageHistoryTest, TooSoonStillChecksTheAlert)
{
    startAndWait(900);
    // 1 GB free is under the default 10 GB threshold.
    space = StorageHistory::Space{kGB, kTotal};
    history.tick();
    EXPECT_EQ(history.samples().size(), 1);
    // The alert is checked even on a tick that takes no sample.
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(StorageHistoryTest, KeepsNinetyDaysToTheSecond)
{
    // Ninety days in seconds: 90 × 86 400.
    const qint64 ninetyDays = 7'776'000;
    const QString kept = kStart.addSecs(-ninetyDays).toString(Qt::ISODate);
    const QString dropped = kStart.addSecs(-ninetyDays - 1).toString(Qt::ISODate);
    // One second past the ninety days is dropped and the limit itself is kept; the dropped date
    // must also be gone from the rewritten file.
    writeFile("[" + sampleJson(dropped.toLatin1(), 1) + "," + sampleJson(kept.toLatin1(), 2) + "]");

    history.start();

    // The kept sample plus the new one taken at kStart.
    ASSERT_EQ(history.samples().size(), 2);
    EXPECT_EQ(history.samples().first().free, 2);
    EXPECT_FALSE(fileContent().contains(dropped.toLatin1()));
}

TEST_F(StorageHistoryTest, AnUnreadableSpaceSkipsTheWholeTick)
{
    space.reset();
    // A threshold this high would alert at any free space, so the missing stamp shows that the
    // alert step was skipped as well as the sample.
    testSettings().defaults.setValue(QStringLiteral("lowDiskAlertGB"), 1'000'000);
    history.start();
    EXPECT_TRUE(history.samples().isEmpty());
    EXPECT_FALSE(QFile::exists(StorageHistory::filePath()));
    EXPECT_FALSE(testSettings().defaults.contains(QStringLiteral("lowDiskLastAlertDate")));
}

struct AlertCase
{
    const char* description;
    std::optional<qint64> thresholdGB; // nothing: unset, reads as 10
    qint64 free;
    bool alerts;
};

// Lets gtest print each row by its description.
void PrintTo(const AlertCase& row, std::ostream* os)
{
    *os << row.description;
}

class LowDiskAlertTest : public StorageHistoryTest, public ::testing::WithParamInterface<AlertCase>
{
};

TEST_P(LowDiskAlertTest, AlertsBelowTheThresholdOnly)
{
    const AlertCase& row = GetParam();
    if (row.thresholdGB)
        testSettings().defaults.setValue(QStringLiteral("lowDiskAlertGB"), *row.thresholdGB);
    space = StorageHistory::Space{row.free, kTotal};

    history.start();

    // In every row, posting and the last-alert stamp happen together or not at all.
    EXPECT_EQ(notifier.posted.size(), row.alerts ? 1 : 0);
    EXPECT_EQ(testSettings().defaults.contains(QStringLiteral("lowDiskLastAlertDate")), row.alerts);
}

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The threshold in bytes is GB × 10^9, and an alert needs free space strictly below it, so exactly
// 10 GB gives none. 0 and negative values turn the alert off. 9 223 372 036 × 10^9 still fits in
// qint64, but one more GB would overflow, so the product is clamped to the qint64 maximum. kMax −
// 1 free then alerts and kMax does not.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, LowDiskAlertTest,
    ::testing::Values(AlertCase{"default 10 GB, exactly at it", std::nullopt, 10 * kGB, false},
                      AlertCase{"default 10 GB, one byte below", std::nullopt, 10 * kGB - 1, true},
                      AlertCase{"20 GB, one byte below", 20, 20 * kGB - 1, true},
                      AlertCase{"0 is off", 0, 0, false},
                      AlertCase{"negative is off", -5, 0, false},
                      AlertCase{"largest exact product", 9'223'372'036, 9'223'372'036 * kGB - 1, true},
                      AlertCase{"too large for the product saturates", 9'223'372'037, kMax - 1, true},
                      AlertCase{"saturated, at the largest count", kMax, kMax, false}));

// The threshold has one owner: what its setter stores under the user default is what
// its getter and the alert read.
TEST_F(StorageHistoryTest, TheThresholdSetHereIsTheOneTheAlertUses)
{
    // With nothing stored, the getter reads 10.
    EXPECT_EQ(history.lowDiskAlertGB(), 10);
    history.setLowDiskAlertGB(50);
    EXPECT_EQ(testSettings().defaults.value(QStringLiteral("lowDiskAlertGB")).toLongLong(), 50);
    EXPECT_EQ(history.lowDiskAlertGB(), 50);

    space = StorageHistory::Space{50 * kGB - 1, kTotal};
    history.start();
    ASSERT_EQ(notifier.posted.size(), 1);
    // The body quotes the threshold that was used.
    EXPECT_TRUE(notifier.posted[0].body.contains(QStringLiteral("alert threshold 50 GB")));

    // 0 is stored and read back as it is, not replaced by the default.
    history.setLowDiskAlertGB(0);
    EXPECT_EQ(history.lowDiskAlertGB(), 0);
}

TEST_F(StorageHistoryTest, PostsTheLowDiskNotification)
{
    space = StorageHistory::Space{5 * kGB, kTotal};
    history.start();
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].identifier, QStringLiteral("brimstack.lowdisk"));
    EXPECT_EQ(notifier.posted[0].title, QStringLiteral("Your disk is almost full"));
    // 5 GB free against the default threshold; both figures appear in GB.
    EXPECT_EQ(notifier.posted[0].body,
              QStringLiteral("Only 5 GB left on your startup disk (alert threshold 10 GB). "
                             "Open Brimstack to free up space."));
    // The stamp reads back as kStart in seconds since the epoch.
    EXPECT_DOUBLE_EQ(testSettings().defaults.value(QStringLiteral("lowDiskLastAlertDate")).toDouble(),
                     double(kStart.toSecsSinceEpoch()));
}

TEST_F(StorageHistoryTest, AlertsAtMostEveryTwelveHoursStrictly)
{
    space = StorageHistory::Space{kGB, kTotal};
    history.start();
    // 900 s later and exactly 12 hours (43 200 s) later, there is still no second alert.
    for (const qint64 later : {900, 43'200}) {
        now = kStart.addSecs(later);
        history.tick();
        EXPECT_EQ(notifier.posted.size(), 1) << later << " s later";
    }
    // One millisecond past 12 hours is enough, so the comparison is strict and measured in
    // milliseconds.
    now = kStart.addMSecs(43'200'001);
    history.tick();
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST_F(StorageHistoryTest, StampsTheThrottleEvenWhenNotificationsAreUnavailable)
{
    notifier.available = false;
    space = StorageHistory::Space{kGB, kTotal};
    history.start();
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_DOUBLE_EQ(testSettings().defaults.value(QStringLiteral("lowDiskLastAlertDate")).toDouble(),
                     double(kStart.toSecsSinceEpoch()));
}

// The real notifier as if a service were there, counting how often it is asked
// whether one is (each time blocking calls on the bus, on the main thread).
class CountingNotifier : public Notifier
{
public:
    CountingNotifier()
        : Notifier(QDBusConnection(QStringLiteral("no bus")))
    {
    }
    bool isAvailable() const override
    {
        ++asked;
        return true;
    }
    mutable int asked = 0;
};

TEST_F(StorageHistoryTest, AsksForTheNotificationServiceOncePerAlert)
{
    CountingNotifier counting;
    // A second history built on the counting notifier, with 1 GB free so that its first start
    // alerts.
    StorageHistory alerting(testSettings().defaults, counting, [this] { return now; },
                            [] { return std::optional(StorageHistory::Space{kGB, kTotal}); });
    alerting.start();
    // The whole alert, posting included, asks about availability only once.
    EXPECT_EQ(counting.asked, 1);
}

TEST_F(StorageHistoryTest, LastDaysIncludesTheBoundary)
{
    // Exactly 30 days before kStart falls inside last(30) and one second earlier falls outside;
    // the result also includes the new sample, in date order.
    const QString boundary = kStart.addSecs(-30 * 86'400).toString(Qt::ISODate);
    const QString older = kStart.addSecs(-30 * 86'400 - 1).toString(Qt::ISODate);
    writeFile("[" + sampleJson(older.toLatin1(), 1) + "," + sampleJson(boundary.toLatin1(), 2) + "]");
    history.start();

    QList<qint64> frees;
    for (const Sample& sample : history.last(30))
        frees.append(sample.free);
    EXPECT_EQ(frees, (QList<qint64>{2, kPlenty}));
}

class CorruptFileTest : public StorageHistoryTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CorruptFileTest, KeepsAnUnreadableFileAside)
{
    const QByteArray corrupt(GetParam());
    writeFile(corrupt);

    history.start();

    // The aside name adds .corrupt- and the load time in compact UTC form to the second.
    const QString aside = StorageHistory::filePath() + QStringLiteral(".corrupt-20240301T120000Z");
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
    EXPECT_EQ(kept.readAll(), corrupt);
    // After the file is moved aside, the history starts fresh with only the new sample.
    EXPECT_EQ(history.samples().size(), 1);
    EXPECT_EQ(fileContent(), "[" + sampleJson("2024-03-01T12:00:00Z", kPlenty) + "]");
}

// Each of these is rejected: non-JSON, an object instead of an array, a missing field, fractional
// seconds, a date without T and Z, a fractional or quoted number, and exponent or decimal forms in
// free or total even when the value is whole. Spaces around the colon do not hide them.
INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptFileTest,
    ::testing::Values("not json", R"({"date":"2024-03-01T11:00:00Z","free":1,"total":2})",
                      R"([{"date":"2024-03-01T11:00:00Z","free":1}])",
                      R"([{"date":"2024-03-01T11:00:00.500Z","free":1,"total":2}])",
                      R"([{"date":"2024-03-01 11:00:00","free":1,"total":2}])",
                      R"([{"date":"2024-03-01T11:00:00Z","free":1.5,"total":2}])",
                      R"([{"date":"2024-03-01T11:00:00Z","free":"1","total":2}])",
                      // integers only, also where the value would be whole
                      R"([{"date":"2024-03-01T11:00:00Z","free":1e3,"total":2}])",
                      R"([{"date":"2024-03-01T11:00:00Z","free":1,"total":2.0}])",
                      R"([{"date":"2024-03-01T11:00:00Z", "total" : 2E1, "free":1}])"));

TEST_F(StorageHistoryTest, OtherKeysMayHoldAnyNumber)
{
    // Unknown keys, numbers in any form outside free and total, and a negative free value all load
    // without the file being moved aside.
    writeFile(R"([{"note":"free: 1e3","scale":1e3,"date":"2024-03-01T11:00:00Z","free":-1,"total":2,"x":0.5}])");
    now = kStart.addSecs(-1'800); // too soon for a new sample
    history.start();
    EXPECT_EQ(history.samples().size(), 1);
    // 11:30 is kStart minus 1 800 s, the time a moved-aside file would have been stamped with.
    EXPECT_FALSE(QFile::exists(StorageHistory::filePath() + QStringLiteral(".corrupt-20240301T113000Z")));
}

// A sample taken while the disk is full leaves the file as it was and says why; the
// next save with space clears the message.
TEST_F(StorageHistoryTest, AFullDiskLeavesTheFileWholeAndSaysWhy)
{
    const QString data = Paths::dataHome();
    // The lambda's return code names the step that failed, and 0 means every step held.
    const int failed = runOnSmallDisk(data, [&]() -> int {
        history.start();
        const QByteArray before = fileContent();
        if (before.isEmpty() || history.saveError())
            return 1;
        if (!fillDisk(data))
            return 2;
        now = now.addSecs(3'600);
        // The failed save keeps the new sample in memory, so there are two, while the file stays
        // as it was.
        history.tick();
        if (history.saveError() != QStringLiteral("Free-space history couldn't be saved: No space left on device.")
            || fileContent() != before || history.samples().size() != 2)
            return 3;
        freeDisk(data);
        now = now.addSecs(3'600);
        history.tick();
        // Once there is room again, the next save succeeds, clears the error and changes the file.
        return history.saveError() || fileContent() == before ? 4 : 0;
    });
    if (failed == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(failed, 0);
}

} // namespace
