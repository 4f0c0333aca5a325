/*
 * Checks EnvSplit::split against the word splitting env -S does: each case gives a text and either
 * its words or nullopt where the text must be refused, as with an open quote, an unknown escape, a
 * ${...} variable or a trailing backslash.
 */
#include "startup/EnvSplit.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* name;
    const char* text;
    std::optional<QStringList> words;
};

// Lets gtest print a case by its name.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnvSplitString : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(EnvSplitString, SplitsAsEnvDoes)
{
    // Results compare as optionals, so a refusal case fails if any list comes back, even an empty
    // one.
    EXPECT_EQ(EnvSplit::split(QString::fromUtf8(GetParam().text)), GetParam().words);
}

QStringList splitWords(std::initializer_list<const char*> list)
{
    QStringList made;
    for (const char* word : list)
        made.append(QString::fromUtf8(word));
    return made;
}

// Outside quotes \_ ends a word, inside double quotes it is a space; # starts a comment only at a
// word's start; \c ends the text but is refused inside double quotes.
INSTANTIATE_TEST_SUITE_P(
    LaunchWrappers, EnvSplitString,
    ::testing::Values(
        SplitCase{"blanks", " a\tb   c ", splitWords({"a", "b", "c"})},
        SplitCase{"quotes group", "'a b' \"c d\"e", splitWords({"a b", "c de"})},
        SplitCase{"single quotes keep all but two escapes", R"('it\'s' '\\' 'x\ny')", splitWords({"it's", "\\", "x\\ny"})},
        SplitCase{"escapes", R"("a\tb" a\_b "c\_d" \#\$\")", splitWords({"a\tb", "a", "b", "c d", "#$\""})},
        SplitCase{"a comment begins a word", "a #b c", splitWords({"a"})},
        SplitCase{"inside a word it is text", "a#b", splitWords({"a#b"})},
        SplitCase{"\\c ends the text", R"(a \c b)", splitWords({"a"})},
        SplitCase{"an empty quoted word", "'' x", splitWords({"", "x"})},
        SplitCase{"a quote left open", "'open", std::nullopt},
        SplitCase{"an unknown escape", R"(a \q)", std::nullopt},
        SplitCase{"a variable", "${HOME}/x", std::nullopt},
        SplitCase{"\\c inside double quotes", R"("a\c")", std::nullopt},
        SplitCase{"a backslash at the end", "x\\", std::nullopt}),
    [](const auto& param) { return std::to_string(param.index); });

} // namespace
