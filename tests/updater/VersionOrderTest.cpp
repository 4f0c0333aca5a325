#include "updater/VersionOrder.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Printed as "num 12" or "str b" in failure messages.
void PrintTo(const VersionToken& token, std::ostream* os)
{
    *os << (token.kind == VersionToken::Kind::num ? "num " : "str ") << token.text.toStdString();
}

namespace {

using TokenKind = VersionToken::Kind;

VersionToken num(const char* text) { return {TokenKind::num, QString::fromLatin1(text)}; }
VersionToken str(const QString& text) { return {TokenKind::str, text}; }


struct TokenCase
{
    QString version;
    QList<VersionToken> tokens;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.version.toStdString() << '"'; }

class VersionTokens : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(VersionTokens, SplitAsWritten)
{
    EXPECT_EQ(versionTokens(GetParam().version), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionTokens, ::testing::Values(
    TokenCase{QStringLiteral("1.0b12"), {num("1"), num("0"), str(QStringLiteral("b")), num("12")}},
    TokenCase{QStringLiteral("1..2"), {num("1"), num("2")}},
    TokenCase{QStringLiteral("1-2"), {num("1"), num("2")}},
    TokenCase{QStringLiteral("007"), {num("7")}},
    TokenCase{QStringLiteral("000"), {num("0")}},
    TokenCase{QString(), {}},
    TokenCase{QStringLiteral("2.0 Beta_3+RC"), {num("2"), num("0"), str(QStringLiteral("beta")), num("3"), str(QStringLiteral("rc"))}},
    // Digits of other scripts separate; a letter with a combining mark stays one letter.
    TokenCase{QStringLiteral(u"1\u0663" u"2"), {num("1"), num("2")}},
    TokenCase{QStringLiteral(u"1e\u0301" u"2"), {num("1"), str(QStringLiteral(u"e\u0301")), num("2")}},
    TokenCase{QStringLiteral(u"ÄÖ1"), {str(QStringLiteral(u"äö")), num("1")}},
    // A letter beyond the first plane (two UTF-16 units) is a letter all the same.
    TokenCase{QStringLiteral(u"1\U0001D49C" u"2"), {num("1"), str(QStringLiteral(u"\U0001D49C")), num("2")}},
    // Numbers far past 64 bits stay text.
    TokenCase{QStringLiteral("99999999999999999999999.1"), {num("99999999999999999999999"), num("1")}}));

struct OrderCase
{
    const char* a;
    const char* b;
    int order; // -1: a is older, 0: same, 1: a is newer
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class VersionOrderCases : public ::testing::TestWithParam<OrderCase>
{
};

int sign(std::strong_ordering order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Each case both ways round: the order is antisymmetric.
TEST_P(VersionOrderCases, ComparesBothWays)
{
    const OrderCase& c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(sign(compareVersions(a, b)), c.order);
    EXPECT_EQ(sign(compareVersions(b, a)), -c.order);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionOrderCases, ::testing::Values(
    OrderCase{"1.01", "1.1", 0},
    OrderCase{"1.0-RC", "1.0rc", 0},
    OrderCase{"2", "10", -1},
    OrderCase{"1.0b2", "1.0b10", -1},
    OrderCase{"1.0b1", "1.0", -1},
    OrderCase{"1.0", "1.0.1", -1},
    OrderCase{"1.0", "1.0.0", -1},
    OrderCase{"1.a", "1.1", -1},
    OrderCase{"beta2", "2", -1},
    OrderCase{"", "", 0},
    OrderCase{"", "1", -1},
    OrderCase{"14.5", "14.5.0", -1},
    OrderCase{"1.0alpha", "1.0beta", -1},
    OrderCase{"1.0B", "1.0b", 0},
    OrderCase{"99999999999999999999999", "99999999999999999999998", 1},
    OrderCase{"100000000000000000000000", "99999999999999999999999", 1},
    // Composed and decomposed "é" are the same letter.
    OrderCase{"1\xC3\xA9", "1e\xCC\x81", 0}));

// Texts from outside are read up to 256 characters; a longer one is unreadable.
TEST(BoundedVersionTokens, ReadUpToTheLimit)
{
    EXPECT_EQ(boundedVersionTokens(QString(maxVersionLength, u'7'))->size(), 1);
    EXPECT_FALSE(boundedVersionTokens(QString(maxVersionLength + 1, u'7')));
    EXPECT_FALSE(boundedVersionTokens(QStringLiteral("1a").repeated(4'000'000)));
}

} // namespace
