/*
 * Checks how AppcastParser chooses a release. newestCompatible takes the highest-ranked candidate
 * among items that have no channel, no other os and a readable version. It leaves out those whose
 * system bounds exclude the given system, and reports through skippedForOS whether any
 * higher-ranked one was left out that way. isNewer compares one item with the installed copy's
 * short version and build. The helpers build bare items and reduce a Choice to its version text.
 */
#include "updater/AppcastParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>


namespace {

// A null minimum or maximum leaves that optional bound unset.
AppcastItem release(const char* version, const char* minimum = nullptr, const char* maximum = nullptr)
{
    AppcastItem item;
    item.version = QString::fromLatin1(version);
    if (minimum)
        item.minimumSystemVersion = QString::fromLatin1(minimum);
    if (maximum)
        item.maximumSystemVersion = QString::fromLatin1(maximum);
    return item;
}

// Copies skippedForOS out only when a pointer is given, and returns nullopt when nothing was
// chosen.
std::optional<QString> chosenVersion(const QList<AppcastItem>& items, const char* os, bool* skipped = nullptr)
{
    const AppcastParser::Choice choice = AppcastParser::newestCompatible(items, QString::fromLatin1(os));
    if (skipped)
        *skipped = choice.skippedForOS;
    return choice.item ? choice.item->version : std::nullopt;
}

TEST(NewestCompatible, SkipsReleasesForAnotherSystem)
{
    bool skipped = false;
    // 2.0 needs 15.0, which is above 14.5.0, so it is skipped and 1.9 is the newest that suits.
    EXPECT_EQ(chosenVersion({release("2.0", "15.0"), release("1.9"), release("1.8")}, "14.5.0", &skipped),
              QStringLiteral("1.9"));
    EXPECT_TRUE(skipped);

    // "15" also ranks above 14.5.0, so both releases are skipped and none is chosen.
    EXPECT_EQ(chosenVersion({release("2.0", "15.0"), release("1.9", "15")}, "14.5.0", &skipped), std::nullopt);
    EXPECT_TRUE(skipped);

    // An empty feed chooses nothing and reports nothing skipped.
    EXPECT_EQ(chosenVersion({}, "14.5.0", &skipped), std::nullopt);
    EXPECT_FALSE(skipped);

    // The newest suits: nothing skipped, whatever the feed order.
    EXPECT_EQ(chosenVersion({release("1.0"), release("3.0", "10.0"), release("2.0")}, "14.5.0", &skipped),
              QStringLiteral("3.0"));
    EXPECT_FALSE(skipped);
}

TEST(NewestCompatible, MaximumWrittenWithTwoNumbersIsOlderThanThreeNumbers)
{
    bool skipped = false;
    // "14.5" ranks below "14.5.0", so 14.5.0 is above the maximum and 2.0 is skipped. A maximum
    // equal to the system, as in the next check, still admits the release.
    EXPECT_EQ(chosenVersion({release("2.0", nullptr, "14.5"), release("1.0")}, "14.5.0", &skipped),
              QStringLiteral("1.0"));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(chosenVersion({release("2.0", nullptr, "14.5.0")}, "14.5.0"), QStringLiteral("2.0"));
}

TEST(NewestCompatible, CandidatesHaveNoChannelAThisSystemOsAndAKey)
{
    // Each item tests one filter: the beta channel and the windows os are dropped, an empty
    // channel counts as no channel, and an empty version is dropped despite its short version.
    AppcastItem beta = release("9.0");
    beta.channel = QStringLiteral("beta");
    AppcastItem emptyChannel = release("8.0");
    emptyChannel.channel = QString();
    AppcastItem windows = release("10.0");
    windows.os = QStringLiteral("windows");
    AppcastItem emptyVersion; // version present but empty: dropped despite its short version
    emptyVersion.version = QString();
    emptyVersion.shortVersion = QStringLiteral("11.0");
    AppcastItem shortOnly;
    shortOnly.shortVersion = QStringLiteral("7.0");
    // skipped starts true to prove it is reset; none of these items is dropped for a system bound,
    // so it must read false.
    bool skipped = true;
    EXPECT_EQ(chosenVersion({beta, windows, emptyVersion, emptyChannel}, "14.0.0", &skipped), QStringLiteral("8.0"));
    EXPECT_FALSE(skipped);

    // An item with only a short version is still a candidate and is ranked by it.
    const AppcastParser::Choice choice = AppcastParser::newestCompatible({beta, shortOnly}, QStringLiteral("14.0.0"));
    ASSERT_TRUE(choice.item);
    EXPECT_EQ(choice.item->shortVersion, QStringLiteral("7.0"));
}

TEST(NewestCompatible, EqualKeysKeepFeedOrder)
{
    // "2.0" and "2.00" rank equal, and the one earlier in the feed is kept.
    AppcastItem first = release("2.0");
    first.title = QStringLiteral("first");
    AppcastItem second = release("2.00");
    second.title = QStringLiteral("second");
    const AppcastParser::Choice choice = AppcastParser::newestCompatible({first, second}, QStringLiteral("14.0.0"));
    ASSERT_TRUE(choice.item);
    EXPECT_EQ(choice.item->title, QStringLiteral("first"));
}

// A version text of megabytes (an item, a system bound or the installed copy's) is
// read no further than 256 characters: such an item is no candidate.
TEST(NewestCompatible, OverlongVersionsAreNoCandidates)
{
    // This text is 8,000,000 characters long, far past the 256 that are read.
    const QString hostile = QStringLiteral("1a").repeated(4'000'000);
    AppcastItem overlong = release("");
    overlong.version = hostile;
    AppcastItem overlongBound = release("3.0");
    overlongBound.minimumSystemVersion = hostile;
    bool skipped = true;
    EXPECT_EQ(chosenVersion({overlong, overlongBound, release("2.0")}, "14.0.0", &skipped), QStringLiteral("2.0"));
    // 3.0 ranks above 2.0 but its unreadable bound cannot admit it, so it counts as skipped for
    // the system.
    EXPECT_TRUE(skipped); // 3.0 ranks higher but its bound cannot be read
    // isNewer is false when the item's version is too long, and also when the installed short
    // version is too long and there is no installed build.
    EXPECT_FALSE(AppcastParser::isNewer(overlong, QStringLiteral("1.0"), QStringLiteral("1")));
    EXPECT_FALSE(AppcastParser::isNewer(release("2.0"), hostile, QString()));
}

// One isNewer case: optional versions for the item, installed short version and build as text
// (empty meaning none), and the expected answer.
struct NewerCase
{
    const char* label;
    std::optional<QString> version;
    std::optional<QString> shortVersion;
    const char* installedShort;
    const char* installedBuild;
    bool newer;
};

// Lets googletest print a case by its label.
void PrintTo(const NewerCase& c, std::ostream* os) { *os << c.label; }

class IsNewer : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P(IsNewer, JudgesAgainstTheInstalledCopy)
{
    const NewerCase& c = GetParam();
    AppcastItem item;
    item.version = c.version;
    item.shortVersion = c.shortVersion;
    EXPECT_EQ(AppcastParser::isNewer(item, QString::fromLatin1(c.installedShort), QString::fromLatin1(c.installedBuild)),
              c.newer);
}

// When both builds are known, the builds decide; otherwise the short versions are compared, and an
// item without one falls back to its version. The long installed build is 265 ones (100 + 100 +
// 65), past 256, so it counts as absent. The remote version of 300 nines is likewise too long to
// be newer. Each instance is named after its label.
INSTANTIATE_TEST_SUITE_P(Cases, IsNewer, ::testing::Values(
    NewerCase{"BuildDecidesWhateverTheShortVersions", QStringLiteral("120"), QStringLiteral("1.0"), "9.0", "119", true},
    NewerCase{"OlderBuild", QStringLiteral("118"), QStringLiteral("9.9"), "1.0", "119", false},
    NewerCase{"EqualBuildIsNotNewer", QStringLiteral("119"), std::nullopt, "1.0", "119", false},
    NewerCase{"NoInstalledBuildComparesShortVersions", QStringLiteral("5"), QStringLiteral("2.1"), "2.0", "", true},
    NewerCase{"NoShortVersionUsesVersion", QStringLiteral("2.1"), std::nullopt, "2.0", "", true},
    NewerCase{"NoVersionAtAll", std::nullopt, std::nullopt, "1.0", "1", false},
    NewerCase{"NoInstalledVersions", QStringLiteral("2"), QStringLiteral("2.0"), "", "", false},
    NewerCase{"ShortOnlyAgainstABuild", std::nullopt, QStringLiteral("2.0"), "1.0", "77", true},
    // A version past 256 characters is unreadable: an installed one counts as none.
    NewerCase{"OverlongInstalledBuildFallsToShortVersions", QStringLiteral("2"), QStringLiteral("2.1"), "2.0",
              "1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
              "1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
              "11111111111111111111111111111111111111111111111111111111111111111", true},
    NewerCase{"OverlongRemoteIsNotNewer", QString(300, u'9'), std::nullopt, "1.0", "1", false}),
    [](const ::testing::TestParamInfo<NewerCase>& param) { return std::string(param.param.label); });

} // namespace
