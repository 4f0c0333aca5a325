/*
 * Checks AppcastParser::parseDate on texts that must be read, texts that must be refused, and the
 * same text parsed on several threads at once. The utc and local helpers build the expected
 * instants, and the test compares them as milliseconds since the epoch, so differing zone
 * representations of the same instant still match.
 */
#include "updater/AppcastParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <atomic>
#include <thread>

namespace {

struct DateCase
{
    const char* text;
    std::optional<QDateTime> date;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// A June 2025 instant in UTC, on day 10 unless a day is given.
QDateTime utc(int hour, int minute = 0, int day = 10)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute), QTimeZone::utc());
}

// A June 10, 2025 time with no zone, so it is local time, for texts that carry no offset.
QDateTime local(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 6, 10), QTime(hour, minute));
}

class AppcastDates : public ::testing::TestWithParam<DateCase>
{
};

// The text must be read or refused exactly as expected, and a read date must be the same instant
// as the expected one.
TEST_P(AppcastDates, ReadStrictly)
{
    const std::optional<QDateTime> date = AppcastParser::parseDate(QString::fromUtf8(GetParam().text));
    ASSERT_EQ(date.has_value(), GetParam().date.has_value());
    if (date) {
        EXPECT_EQ(date->toMSecsSinceEpoch(), GetParam().date->toMSecsSinceEpoch())
            << date->toString(Qt::ISODate).toStdString();
    }
}

// Offsets are applied to reach UTC. 12:00 at +0200 is 10:00 UTC; 12:00 PDT is 19:00 UTC; and 12:00
// at -0130 is 13:30 UTC.
INSTANTIATE_TEST_SUITE_P(ElevenPatterns, AppcastDates, ::testing::Values(
    DateCase{"Tue, 10 Jun 2025 12:00:00 +0000", utc(12)},
    DateCase{"Tue, 10 Jun 2025 12:00:00 GMT", utc(12)},
    DateCase{"Tue, 3 Jun 2025 12:00:00 +0200", utc(10, 0, 3)},
    DateCase{"Tue, 3 Jun 2025 12:00:00 PDT", utc(19, 0, 3)},
    DateCase{"10 Jun 2025 12:00:00 -0130", utc(13, 30)},
    DateCase{"Tue, 10 Jun 2025 12:34 +0000", utc(12, 34)},
    DateCase{"2025-06-10T12:00:00+0000", utc(12)},
    DateCase{"2025-06-10 12:00:00 +0100", utc(11)},
    DateCase{"2025-06-10 12:00:00", local(12)},
    DateCase{"2025-06-10", local(0)},
    DateCase{"Tuesday, June 10, 2025 12:00:00 +0000", utc(12)}));

// ISO 8601 forms with "Z" or an offset written with a colon.
INSTANTIATE_TEST_SUITE_P(InternetDateTime, AppcastDates, ::testing::Values(
    DateCase{"2025-06-10T12:00:00Z", utc(12)},
    DateCase{"2025-06-10T14:00:00+02:00", utc(12)}));

// Trailing words, a slash-separated date, an impossible month and day, and an RFC-style date
// without a time are all refused.
INSTANTIATE_TEST_SUITE_P(NoDate, AppcastDates, ::testing::Values(
    DateCase{"", std::nullopt},
    DateCase{"yesterday", std::nullopt},
    DateCase{"2025-06-10 and more", std::nullopt},
    DateCase{"10/06/2025", std::nullopt},
    DateCase{"2025-13-45", std::nullopt},
    DateCase{"Tue, 10 Jun 2025", std::nullopt}));

// Each thread builds its own formatters: several threads read dates at once.
TEST(AppcastDatesThreads, ReadTheSameOnEveryThread)
{
    // Four threads each parse the same text 200 times; the counter is atomic because every thread
    // increments it.
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 200; ++i) {
                if (AppcastParser::parseDate(QStringLiteral("Tue, 10 Jun 2025 12:00:00 +0000")) != utc(12))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
