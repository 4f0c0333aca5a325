/*
 * Tests the exclusion list reached through the test settings. The live object rereads the stored
 * list on every check. A snapshot from current() keeps the list it read. Entries and paths are
 * standardized before comparing, and an entry excludes itself and everything below it. add stores
 * entries standardized, once each and sorted, while remove drops exact matches and keeps the rest
 * in order.
 */
#include "removal/Exclusions.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class ExclusionsTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }
    // Writes the raw list straight into the settings, bypassing add's standardizing, deduplication
    // and sorting, so cases can hold unsorted, repeated or unstandardized entries.
    void storeList(const QStringList& entries) { settings.defaults.setValue(QStringLiteral("exclusions"), entries); }

    TestDir home;
    TestSettings settings;
};

TEST_F(ExclusionsTest, AbsentListExcludesNothing)
{
    EXPECT_TRUE(settings.exclusions.list().isEmpty());
    EXPECT_FALSE(settings.exclusions.isExcluded(QStringLiteral("/data/P")));
}

TEST_F(ExclusionsTest, EntryHoldsItselfAndBelow)
{
    struct Case
    {
        QStringList entries;
        QString path;
        bool excluded;
    };
    // Matching is by whole path components after standardizing: "/data/POld" is not below
    // "/data/P", but "/data/Q/../P/y" becomes "/data/P/y" and is. "/../x" becomes "/x". An empty
    // or relative entry matches no absolute path.
    const Case cases[] = {
        {{QStringLiteral("/data/P")}, QStringLiteral("/data/P"), true},
        {{QStringLiteral("/data/P")}, QStringLiteral("/data/P/x/y"), true},
        {{QStringLiteral("/data/P")}, QStringLiteral("/data/POld"), false},
        {{QStringLiteral("/data/P")}, QStringLiteral("/data/P/../Q"), false},
        {{QStringLiteral("/data/P")}, QStringLiteral("/data/Q/../P/y"), true},
        {{QStringLiteral("/data/Q"), QStringLiteral("/data/P")}, QStringLiteral("/data/P/x"), true},
        // entries written by other means, standardized when compared
        {{QStringLiteral("/")}, QStringLiteral("/anything/at/all"), true},
        {{QStringLiteral("/a/b/")}, QStringLiteral("/a/b/c"), true},
        {{QStringLiteral("/a/b/")}, QStringLiteral("/a/b"), true},
        {{QStringLiteral("/a/b/")}, QStringLiteral("/a/bc"), false},
        {{QStringLiteral("/a/./b")}, QStringLiteral("/a/b/c"), true},
        {{QStringLiteral("/../x")}, QStringLiteral("/x/y"), true},
        {{QStringLiteral("/x")}, QStringLiteral("/../x/y"), true},
        {{QStringLiteral("/../x")}, QStringLiteral("/../xy"), false},
        {{QStringLiteral(""), QStringLiteral("relative")}, QStringLiteral("/x"), false},
    };
    // Each case replaces the whole stored list, so no entry from an earlier case carries over.
    for (const Case& c : cases) {
        storeList(c.entries);
        EXPECT_EQ(settings.exclusions.isExcluded(c.path), c.excluded)
            << c.entries.join(QLatin1Char(',')).toStdString() << " " << c.path.toStdString();
    }
}

// The removal reads the list at every check; a scan reads it once and consults
// what it read, so a scan over many files pays for the list once.
TEST_F(ExclusionsTest, ReadOnEveryCallWhileAScanKeepsWhatItRead)
{
    // Taken before the add below, this snapshot must keep reporting the list as it was then.
    const ExcludedPaths scanned = settings.exclusions.current();
    EXPECT_FALSE(settings.exclusions.isExcluded(QStringLiteral("/data/P/x")));
    settings.exclusions.add(QStringLiteral("/data/P"));
    EXPECT_TRUE(settings.exclusions.isExcluded(QStringLiteral("/data/P/x")));
    EXPECT_FALSE(scanned.holds(QStringLiteral("/data/P/x")));
    const ExcludedPaths next = settings.exclusions.current();
    EXPECT_TRUE(next.holds(QStringLiteral("/data/P/x")));
    // holdsOneInside asks whether an entry lies strictly below the path: "/data" has "/data/P"
    // beneath it, but "/data/P" is the entry itself, which does not count.
    EXPECT_TRUE(next.holdsOneInside(QStringLiteral("/data")));
    EXPECT_FALSE(next.holdsOneInside(QStringLiteral("/data/P")));
    settings.exclusions.remove(QStringLiteral("/data/P"));
    EXPECT_FALSE(settings.exclusions.isExcluded(QStringLiteral("/data/P/x")));
    // The snapshot still holds the entry after it was removed from the settings.
    EXPECT_TRUE(next.holds(QStringLiteral("/data/P/x")));
}

TEST_F(ExclusionsTest, AddStoresStandardizedOnceSortedByCharacterCode)
{
    settings.exclusions.add(QStringLiteral("/b"));
    settings.exclusions.add(QStringLiteral("/a/"));
    // "/c/../B" standardizes to "/B". The second "/b" below adds nothing, and sorting by character
    // code puts the uppercase "/B" before "/a".
    settings.exclusions.add(QStringLiteral("/c/../B"));
    settings.exclusions.add(QStringLiteral("/b"));
    EXPECT_EQ(settings.exclusions.list(),
              QStringList({QStringLiteral("/B"), QStringLiteral("/a"), QStringLiteral("/b")}));

    storeList({QStringLiteral("/z"), QStringLiteral("/y")});
    // Adding an entry already stored still rewrites the list, so the unsorted "/z", "/y" comes
    // back sorted.
    settings.exclusions.add(QStringLiteral("/z"));
    EXPECT_EQ(settings.exclusions.list(), QStringList({QStringLiteral("/y"), QStringLiteral("/z")}));

    // A comma inside a path stays part of that one entry and does not split it.
    settings.exclusions.add(QStringLiteral("/data/a, b"));
    EXPECT_EQ(settings.exclusions.list(),
              QStringList({QStringLiteral("/data/a, b"), QStringLiteral("/y"), QStringLiteral("/z")}));
}

TEST_F(ExclusionsTest, RemoveDropsEqualEntriesAndKeepsOrder)
{
    struct Case
    {
        QStringList stored;
        QString removed;
        QStringList left;
    };
    // Removal compares exactly: every copy of "/z" goes, the others keep their order, and "/a/"
    // leaves "/a" in place.
    const Case cases[] = {
        {{QStringLiteral("/z"), QStringLiteral("/a"), QStringLiteral("/z"), QStringLiteral("/m")},
         QStringLiteral("/z"),
         {QStringLiteral("/a"), QStringLiteral("/m")}},
        {{QStringLiteral("/z"), QStringLiteral("/a")},
         QStringLiteral("/missing"),
         {QStringLiteral("/z"), QStringLiteral("/a")}},
        {{QStringLiteral("/a"), QStringLiteral("/b")},
         QStringLiteral("/a/"),
         {QStringLiteral("/a"), QStringLiteral("/b")}},
        {{QStringLiteral("/a")}, QStringLiteral("/a"), {}},
    };
    for (const Case& c : cases) {
        storeList(c.stored);
        settings.exclusions.remove(c.removed);
        EXPECT_EQ(settings.exclusions.list(), c.left) << c.removed.toStdString();
    }
}

} // namespace
