/*
 * Table tests for the text helpers: formatBytes, prettyPath under a temporary HOME, joinKnown,
 * relativeDate against a fixed now, abbreviatedDateTime per locale and splitFields. Each loop
 * streams the row's input on failure so the failing case can be found.
 */
#include "support/QtPrinters.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ByteCase
{
    qint64 bytes;
    const char* text;
};

// Below 1000 the count is in bytes, singular for 1; KB shows whole numbers, MB one decimal, GB and
// up two, rounding half up and dropping trailing zeros. A value that rounds to 1000 of a unit
// moves up: 999,500 bytes is 999.5 KB, rounds to 1000 KB and shows as 1 MB. Negatives mirror
// positives, the qint64 minimum included.
TEST(FormatBytes, FileStyleInDecimalUnits)
{
    const ByteCase cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},          // rounds to 1,000 KB: carried into MB
        {999'950, "1 MB"},
        {999'999, "1 MB"},
        {1'000'000, "1 MB"},
        {1'234'567, "1.2 MB"},
        {1'250'000, "1.3 MB"},      // half up
        {12'300'000, "12.3 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'000'000'000, "1 GB"},
        {1'230'000'000, "1.23 GB"},
        {1'235'000'000, "1.24 GB"}, // exact half, no binary fraction error
        {1'500'000'000, "1.5 GB"},
        {1'000'000'000'000, "1 TB"},
        {1'000'000'000'000'000, "1 PB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1, "-1 byte"},
        {-1500, "-2 KB"},
        {std::numeric_limits<qint64>::min(), "-9.22 EB"},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(formatBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// Points HOME at `path` for the life of the guard.
class HomeAt
{
public:
    // Saves HOME on construction and puts the saved value back on destruction.
    explicit HomeAt(const char* path) : m_saved(qgetenv("HOME")) { qputenv("HOME", path); }
    ~HomeAt() { qputenv("HOME", m_saved); }

private:
    QByteArray m_saved;
};

// Only the home itself or a path below it after a separator is shortened, so /home/alice stays
// whole under /home/al; with HOME at / every absolute path is under it.
TEST(PrettyPath, ShortensOnlyHomeAndBelow)
{
    struct Case
    {
        const char* home;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"/home/al", "/home/al", "~"},
        {"/home/al", "/home/al/Documents", "~/Documents"},
        {"/home/al", "/home/al/a b/c", "~/a b/c"},
        {"/home/al", "/home/alice/x", "/home/alice/x"},
        {"/home/al", "/home", "/home"},
        {"/home/al", "/tmp/x", "/tmp/x"},
        {"/", "/", "~"},
        {"/", "/etc/x", "~/etc/x"},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so each row's HOME is restored before the next row sets its
        // own.
        const HomeAt home(c.home);
        EXPECT_EQ(prettyPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.text))
            << c.home << " " << c.path;
    }
}

// Null strings are left out before joining, so the separator sits only between kept parts, and
// all-null or empty input gives an empty QString.
TEST(JoinKnown, LeavesOutWhatIsNotKnown)
{
    const QString dot = QStringLiteral(" · ");
    EXPECT_EQ(joinKnown({QStringLiteral("a"), QStringLiteral("b")}, dot), QStringLiteral("a · b"));
    EXPECT_EQ(joinKnown({QString(), QStringLiteral("b")}, dot), QStringLiteral("b"));
    EXPECT_EQ(joinKnown({QStringLiteral("a"), QString()}, QStringLiteral(" ")), QStringLiteral("a"));
    EXPECT_EQ(joinKnown({QString(), QString()}, dot), QString());
    EXPECT_EQ(joinKnown({}, dot), QString());
}

// The text uses the largest unit with a whole count between date and now, "ago" for the past and
// "in" for the future, so a zero difference reads "in 0 seconds". One second short of a day falls
// back to hours, and one second short of a calendar month falls back to weeks.
TEST(RelativeDate, LargestWholeCalendarUnit)
{
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC);
    struct Case
    {
        QDateTime date;
        const char* text;
    };
    const Case cases[] = {
        {now, "in 0 seconds"},
        {now.addSecs(-1), "1 second ago"},
        {now.addSecs(-59), "59 seconds ago"},
        {now.addSecs(-60), "1 minute ago"},
        {now.addSecs(-3 * 3600), "3 hours ago"},
        {now.addSecs(3 * 3600), "in 3 hours"},
        {now.addDays(-1).addSecs(1), "23 hours ago"},
        {now.addDays(-1), "1 day ago"},
        {now.addDays(-2), "2 days ago"},
        {now.addDays(-6), "6 days ago"},
        {now.addDays(-7), "1 week ago"},
        {now.addDays(-14), "2 weeks ago"},
        {now.addMonths(-1).addSecs(1), "4 weeks ago"}, // 15 Feb 12:00:01: 28 whole days
        {now.addMonths(-1), "1 month ago"},
        {now.addYears(-1).addSecs(1), "11 months ago"},
        {now.addYears(-1), "1 year ago"},
        {now.addYears(2), "in 2 years"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeDate(c.date, now), QString::fromUtf8(c.text))
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(RelativeDate, NoDateIsADash)
{
    EXPECT_EQ(relativeDate(std::nullopt), QString::fromUtf8("—"));
}

// Each locale's own date and time format decides the order, month abbreviation and separators; the
// expected texts pin that seconds and the weekday are left out.
TEST(AbbreviatedDateTime, ShortMonthAndMinutesInTheLocalesOrder)
{
    const QDateTime date(QDate(2026, 12, 14), QTime(20, 46, 12));
    struct Case
    {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {"C", "14 Dec 2026 20:46"},           // its own short form keeps the seconds
        {"en_US", "Dec 14, 2026 8:46 PM"},    // the weekday of its long form goes
        {"de_DE", "14. Dez. 2026 20:46"},
        {"ja_JP", "2026年12月14日 20:46"},    // no blank after the weekday
        {"fi_FI", "14. jouluk. 2026 20.46"},  // hours and minutes apart by a dot
    };
    for (const Case& c : cases)
        EXPECT_EQ(abbreviatedDateTime(date, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.text)) << c.locale;
}

// Fields split on runs of blanks and tabs after leading ones are skipped; the last of count fields
// keeps the rest of the line, inner and trailing blanks included. Fewer fields than count, a blank
// line or an empty one gives nullopt, and count 0 here returns the line as one field.
TEST(SplitFields, BlanksAndTabsSeparateTheLastFieldTakesTheRest)
{
    struct Case
    {
        const char* line;
        int count;
        std::optional<QStringList> fields;
    };
    const Case cases[] = {
        {"  412 root   /usr/bin/tool --flag value", 3,
         QStringList {QStringLiteral("412"), QStringLiteral("root"),
                      QStringLiteral("/usr/bin/tool --flag value")}},
        {"a b", 3, std::nullopt},
        {"a ", 2, std::nullopt},
        {"a\tb  c ", 2, QStringList {QStringLiteral("a"), QStringLiteral("b  c ")}},
        {" \t whole  line ", 1, QStringList {QStringLiteral("whole  line ")}},
        {"   ", 1, std::nullopt},
        {"x y", 0, QStringList {QStringLiteral("x y")}},
        {"", 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFields(QString::fromUtf8(c.line), c.count), c.fields) << c.line;
}

} // namespace
