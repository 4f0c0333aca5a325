/*
 * Checks UpgradeLog, a text buffer that counts user-perceived characters and trims itself when it
 * grows too long. The cap is 200,000 characters. Reaching it exactly keeps everything, while the
 * append that passes it returns true and cuts the text to its last 150,000 characters without
 * splitting one. A parameterised test splits sample texts at every code point boundary and checks
 * that the running count across appends equals a fresh count of the whole.
 */
#include "updater/UpgradeLog.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(UpgradeLog, ExactlyTheCapStaysWhole)
{
    UpgradeLog log;
    EXPECT_FALSE(log.append(QString(UpgradeLog::cap - 1, u'a')));
    EXPECT_FALSE(log.append(QStringLiteral("b")));
    // cap - 1 'a's plus "b" land exactly on the cap, so no cut happens.
    EXPECT_EQ(log.characters(), 200'000);
    EXPECT_EQ(log.text().size(), 200'000);

    EXPECT_TRUE(log.append(QStringLiteral("c")));
    EXPECT_EQ(log.characters(), 150'000);
    // "c" makes 200,001, so the oldest 50,001 go: 199,999 - 50,001 leaves 149,998 'a's, then b and
    // c.
    EXPECT_EQ(log.text(), QString(149'998, u'a') + QStringLiteral("bc"));
}

TEST(UpgradeLog, CutKeepsWholeCharacters)
{
    const QString accented = QStringLiteral(u"e\u0301"); // one character, two code units
    UpgradeLog log;
    for (int i = 0; i < 4; ++i)
        log.append(accented.repeated(50'000));
    EXPECT_EQ(log.characters(), 200'000);
    EXPECT_TRUE(log.append(QStringLiteral("!")));
    // Each kept accent pair is two code units. 149,999 pairs plus "!" are 150,000 characters in
    // 299,999 units, and the text begins on a whole character.
    EXPECT_EQ(log.text().size(), 149'999 * 2 + 1);
    EXPECT_TRUE(log.text().startsWith(accented));
    EXPECT_EQ(UpgradeLog::countCharacters(log.text()), log.characters());
}

struct JoinCase
{
    const char* label;
    QString text;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.label; }

class UpgradeLogJoins : public ::testing::TestWithParam<JoinCase>
{
};

// Split between any two code points (output is decoded whole code points at a
// time), the running count is the count of the whole.
TEST_P(UpgradeLogJoins, RunningCountEqualsARecount)
{
    const QString& text = GetParam().text;
    const qsizetype whole = UpgradeLog::countCharacters(text);
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        // Cuts inside a surrogate pair are skipped, since appends only ever receive whole code
        // points.
        if (cut < text.size() && text[cut].isLowSurrogate())
            continue;
        UpgradeLog log;
        log.append(text.left(cut));
        log.append(text.mid(cut));
        EXPECT_EQ(log.characters(), whole) << "cut at " << cut;
    }
    UpgradeLog oneByOne;
    // One code point per append is the hardest case: every combining mark, joiner and second
    // regional indicator must join a character begun in an earlier append.
    for (const char32_t codePoint : text.toUcs4())
        oneByOne.append(QString::fromUcs4(&codePoint, 1));
    EXPECT_EQ(oneByOne.characters(), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeLogJoins, ::testing::Values(
    JoinCase{"CombiningMarks", QStringLiteral(u"Cafe\u0301 na\u0303\u0301o")},
    JoinCase{"LineBreaks", QStringLiteral("one\r\ntwo\n\r\nthree")},
    JoinCase{"Flags", QStringLiteral(u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE ok")},
    JoinCase{"EmojiSequence", QStringLiteral(u"a\U0001F469\u200D\U0001F469\u200D\U0001F467b\U0001F44D\U0001F3FD")},
    JoinCase{"Hangul", QStringLiteral(u"\u1100\u1161\u11A8\uAC00")},
    JoinCase{"Plain", QStringLiteral("==> Upgrading 1 outdated package:\n")}),
    [](const ::testing::TestParamInfo<JoinCase>& param) { return std::string(param.param.label); });

TEST(UpgradeLog, ClearEmptiesEverything)
{
    UpgradeLog log;
    log.append(QStringLiteral(u"e"));
    log.clear();
    log.append(QStringLiteral(u"\u0301"));
    // After clear, the lone combining mark has nothing before it to join, so it counts as a
    // character of its own.
    EXPECT_EQ(log.characters(), 1); // nothing left to join
    EXPECT_EQ(log.text(), QStringLiteral(u"\u0301"));
}

} // namespace
