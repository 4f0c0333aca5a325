#include "platform/UserDefaults.h"
#include "removal/Exclusions.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

class ExclusionsTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }
    static void storeList(const QStringList& entries) { UserDefaults::setValue("exclusions", entries); }

    TestDir home;
};

TEST_F(ExclusionsTest, AbsentListExcludesNothing)
{
    EXPECT_TRUE(Exclusions::list().isEmpty());
    EXPECT_FALSE(Exclusions::isExcluded("/data/P"));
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
        {{"/data/P"}, "/data/P", true},
        {{"/data/P"}, "/data/P/x/y", true},
        {{"/data/P"}, "/data/POld", false},
        {{"/data/P"}, "/data/P/../Q", false},
        {{"/data/P"}, "/data/Q/../P/y", true},
        {{"/data/Q", "/data/P"}, "/data/P/x", true},
        // entries written by other means, standardized when compared
        {{"/"}, "/anything/at/all", true},
        {{"/a/b/"}, "/a/b/c", true},
        {{"/a/b/"}, "/a/b", true},
        {{"/a/b/"}, "/a/bc", false},
        {{"/a/./b"}, "/a/b/c", true},
        {{"/../x"}, "/x/y", true},
        {{"/x"}, "/../x/y", true},
        {{"/../x"}, "/../xy", false},
        {{"", "relative"}, "/x", false},
    };
    for (const Case& c : cases) {
        storeList(c.entries);
        EXPECT_EQ(Exclusions::isExcluded(c.path), c.excluded)
            << c.entries.join(',').toStdString() << " " << c.path.toStdString();
    }
}

TEST_F(ExclusionsTest, ReadOnEveryCall)
{
    EXPECT_FALSE(Exclusions::isExcluded("/data/P/x"));
    Exclusions::add("/data/P");
    EXPECT_TRUE(Exclusions::isExcluded("/data/P/x"));
    Exclusions::remove("/data/P");
    EXPECT_FALSE(Exclusions::isExcluded("/data/P/x"));
}

TEST_F(ExclusionsTest, AddStoresStandardizedOnceSortedByCharacterCode)
{
    Exclusions::add("/b");
    Exclusions::add("/a/");
    Exclusions::add("/c/../B");
    Exclusions::add("/b");
    EXPECT_EQ(Exclusions::list(), QStringList({"/B", "/a", "/b"}));

    storeList({"/z", "/y"});
    Exclusions::add("/z");
    EXPECT_EQ(Exclusions::list(), QStringList({"/y", "/z"}));

    Exclusions::add("/data/a, b");
    EXPECT_EQ(Exclusions::list(), QStringList({"/data/a, b", "/y", "/z"}));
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
        {{"/z", "/a", "/z", "/m"}, "/z", {"/a", "/m"}},
        {{"/z", "/a"}, "/missing", {"/z", "/a"}},
        {{"/a", "/b"}, "/a/", {"/a", "/b"}},
        {{"/a"}, "/a", {}},
    };
    for (const Case& c : cases) {
        storeList(c.stored);
        Exclusions::remove(c.removed);
        EXPECT_EQ(Exclusions::list(), c.left) << c.removed.toStdString();
    }
}

} // namespace
