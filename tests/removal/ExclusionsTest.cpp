#include "platform/UserDefaults.h"
#include "removal/Exclusions.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class ExclusionsTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }
    static void storeList(const QStringList& entries)
    {
        testSettings().defaults.setValue(QStringLiteral("exclusions"), entries);
    }

    TestDir home;
};

TEST_F(ExclusionsTest, AbsentListExcludesNothing)
{
    EXPECT_TRUE(testSettings().exclusions.list().isEmpty());
    EXPECT_FALSE(testSettings().exclusions.isExcluded(QStringLiteral("/data/P")));
}

TEST_F(ExclusionsTest, EntryHoldsItselfAndBelow)
{
    struct Case
    {
        QStringList entries;
        QString path;
        bool excluded;
    };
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
    for (const Case& c : cases) {
        storeList(c.entries);
        EXPECT_EQ(testSettings().exclusions.isExcluded(c.path), c.excluded)
            << c.entries.join(QLatin1Char(',')).toStdString() << " " << c.path.toStdString();
    }
}

// The removal reads the list at every check; a scan reads it once and consults
// what it read, so a scan over many files pays for the list once.
TEST_F(ExclusionsTest, ReadOnEveryCallWhileAScanKeepsWhatItRead)
{
    const ExcludedPaths scanned = testSettings().exclusions.current();
    EXPECT_FALSE(testSettings().exclusions.isExcluded(QStringLiteral("/data/P/x")));
    testSettings().exclusions.add(QStringLiteral("/data/P"));
    EXPECT_TRUE(testSettings().exclusions.isExcluded(QStringLiteral("/data/P/x")));
    EXPECT_FALSE(scanned.holds(QStringLiteral("/data/P/x")));
    const ExcludedPaths next = testSettings().exclusions.current();
    EXPECT_TRUE(next.holds(QStringLiteral("/data/P/x")));
    EXPECT_TRUE(next.holdsOneInside(QStringLiteral("/data")));
    EXPECT_FALSE(next.holdsOneInside(QStringLiteral("/data/P")));
    testSettings().exclusions.remove(QStringLiteral("/data/P"));
    EXPECT_FALSE(testSettings().exclusions.isExcluded(QStringLiteral("/data/P/x")));
    EXPECT_TRUE(next.holds(QStringLiteral("/data/P/x")));
}

TEST_F(ExclusionsTest, AddStoresStandardizedOnceSortedByCharacterCode)
{
    testSettings().exclusions.add(QStringLiteral("/b"));
    testSettings().exclusions.add(QStringLiteral("/a/"));
    testSettings().exclusions.add(QStringLiteral("/c/../B"));
    testSettings().exclusions.add(QStringLiteral("/b"));
    EXPECT_EQ(testSettings().exclusions.list(),
              QStringList({QStringLiteral("/B"), QStringLiteral("/a"), QStringLiteral("/b")}));

    storeList({QStringLiteral("/z"), QStringLiteral("/y")});
    testSettings().exclusions.add(QStringLiteral("/z"));
    EXPECT_EQ(testSettings().exclusions.list(), QStringList({QStringLiteral("/y"), QStringLiteral("/z")}));

    testSettings().exclusions.add(QStringLiteral("/data/a, b"));
    EXPECT_EQ(testSettings().exclusions.list(),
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
        testSettings().exclusions.remove(c.removed);
        EXPECT_EQ(testSettings().exclusions.list(), c.left) << c.removed.toStdString();
    }
}

} // namespace
