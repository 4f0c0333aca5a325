#include "platform/processes/Utf8Stream.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes), "z".
const QByteArray kMixed = QByteArrayLiteral("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");

class Utf8StreamSplit : public ::testing::TestWithParam<int>
{
};

// Wherever the bytes are cut, the text comes out whole and in order.
TEST_P(Utf8StreamSplit, CharacterCutAnywhereStaysWhole)
{
    const int cut = GetParam();
    Utf8Stream stream;
    QString text = stream.feed(kMixed.left(cut));
    text += stream.feed(kMixed.mid(cut));
    text += stream.finish();
    EXPECT_EQ(text, QString::fromUtf8(kMixed));
}

INSTANTIATE_TEST_SUITE_P(EveryCut, Utf8StreamSplit, ::testing::Range(0, int(kMixed.size()) + 1));

TEST(Utf8Stream, OneByteAtATime)
{
    Utf8Stream stream;
    QString text;
    for (char byte : kMixed)
        text += stream.feed(QByteArrayView(&byte, 1));
    EXPECT_EQ(text + stream.finish(), QString::fromUtf8(kMixed));
}

TEST(Utf8Stream, HoldsBackOnlyTheUnfinishedCharacter)
{
    Utf8Stream stream;
    EXPECT_EQ(stream.feed(QByteArrayLiteral("ok\xE2\x82")), QStringLiteral("ok"));
    EXPECT_EQ(stream.feed(QByteArrayLiteral("\xAC!")), QStringLiteral(u"€!"));
}

TEST(Utf8Stream, InvalidBytesBecomeReplacementCharacters)
{
    Utf8Stream stream;
    // A stray continuation byte and a byte that never starts a character.
    EXPECT_EQ(stream.feed(QByteArrayLiteral("a\x80" "b\xFF" "c")), QStringLiteral(u"a\uFFFDb\uFFFDc"));
    // A lead byte followed by something that does not continue it.
    EXPECT_EQ(stream.feed(QByteArrayLiteral("\xE2")), QString());
    EXPECT_EQ(stream.feed(QByteArrayLiteral("x")), QStringLiteral(u"\uFFFDx"));
}

TEST(Utf8Stream, UnfinishedCharacterAtTheEndIsReplaced)
{
    Utf8Stream stream;
    EXPECT_EQ(stream.feed(QByteArrayLiteral("end\xF0\x9F")), QStringLiteral("end"));
    const QString rest = stream.finish();
    EXPECT_FALSE(rest.isEmpty());
    EXPECT_EQ(rest, QString(rest.size(), QChar::ReplacementCharacter));
    EXPECT_EQ(stream.finish(), QString());
}

} // namespace
