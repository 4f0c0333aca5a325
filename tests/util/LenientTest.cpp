/*
 * Checks the Lenient readers: integer reads numbers and signed decimal strings into a qint64,
 * cutting fractions toward zero, and gives nullopt for empty or blank text, stray characters,
 * booleans, NaN, infinity or anything past 64 bits.
 */
#include "util/Lenient.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct Reading
{
    const char* name;
    QVariant value;
    std::optional<qint64> expected;
};

class LenientInteger : public ::testing::TestWithParam<Reading>
{};

TEST_P(LenientInteger, Reads)
{
    EXPECT_EQ(Lenient::integer(GetParam().value), GetParam().expected);
}

// The last argument names each case after its row, so a failure reports e.g.
// Cases/LenientInteger.Reads/Past64Bits; names must stay unique. Past64Bits is one above the
// Largest row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientInteger,
    ::testing::Values(Reading{"Integer", qint64(42), 42}, Reading{"FractionCutTowardZero", -2.9, -2},
                      Reading{"PlusSign", u"+7"_s, 7}, Reading{"MinusSign", u"-7"_s, -7},
                      Reading{"Empty", u""_s, std::nullopt}, Reading{"SignAlone", u"-"_s, std::nullopt},
                      Reading{"Trailing", u"5a"_s, std::nullopt}, Reading{"Blank", u" 5"_s, std::nullopt},
                      Reading{"Past64Bits", u"9223372036854775808"_s, std::nullopt},
                      Reading{"Largest", u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
                      Reading{"NaN", std::nan(""), std::nullopt},
                      Reading{"Infinity", std::numeric_limits<double>::infinity(), std::nullopt},
                      Reading{"DoublePast64Bits", 9.3e18, std::nullopt},
                      Reading{"UnsignedPast64Bits", QVariant::fromValue(quint64(1) << 63), std::nullopt},
                      Reading{"Boolean", true, std::nullopt}, Reading{"Missing", QVariant(), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LenientTest, RoundingWholeNumbersAndScaling)
{
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3; 1e300 lies outside qint64 and gives
    // nullopt.
    EXPECT_EQ(Lenient::rounded(2.5), 3);
    EXPECT_EQ(Lenient::rounded(-2.5), -3);
    EXPECT_EQ(Lenient::rounded(1e300), std::nullopt);
    EXPECT_EQ(Lenient::wholeNumber(-4096.0), -4096);
    EXPECT_EQ(Lenient::wholeNumber(2.5), std::nullopt);
    EXPECT_EQ(Lenient::wholeNumber(1e300), std::nullopt);
    EXPECT_EQ(Lenient::wholeNumber(std::nan("")), std::nullopt);
    // 88 × 5000 / 100 = 4400; 2^62 × 100 overflows qint64 and a zero divisor has no answer, so
    // both give nullopt.
    EXPECT_EQ(Lenient::scaled(88, 5000, 100), 4400);
    EXPECT_EQ(Lenient::scaled(qint64(1) << 62, 100, 100), std::nullopt);
    EXPECT_EQ(Lenient::scaled(1, 1, 0), std::nullopt);
}

} // namespace
