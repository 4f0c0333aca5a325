/*
 * Each expectation compares PrintToString of a Qt value with its exact text, pinning the printers
 * the other tests rely on.
 */
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>

namespace {

// What a failed comparison prints for each Qt type the tests compare.
TEST(QtPrintersTest, FailuresShowTheValuesReadably)
{
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))), "QUrl(\"file:///tmp/a b\")");
    // Sets print sorted, so {"b", "a"} reads the same whatever its hash order.
    EXPECT_EQ(PrintToString(QSet<QString>{QStringLiteral("b"), QStringLiteral("a")}), "{\"a\", \"b\"}");
    EXPECT_EQ(PrintToString(QSet<int>{}), "{}");
    EXPECT_EQ(PrintToString(QDateTime(QDate(2024, 3, 1), QTime(11, 0, 0, 5), QTimeZone::utc())),
              "QDateTime(2024-03-01T11:00:00.005+00:00 UTC)");
    // An invalid date and an empty set still print a visible marker, not empty text.
    EXPECT_EQ(PrintToString(QDateTime()), "QDateTime(invalid)");
    EXPECT_EQ(PrintToString(QVariant(5)), "QVariant(int, 5)");
    EXPECT_EQ(PrintToString(QVariant(QStringLiteral("x"))), "QVariant(QString, \"x\")");
}

} // namespace
