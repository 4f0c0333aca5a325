#include "removal/Exclusions.h"
#include "removal/RemovalGuard.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

using RemovalGuard::Verdict;

class RemovalGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.becomeHome();
        tree.createDir("keep/inside");
        tree.createFile("real/file.txt", 3);
        Exclusions::add(tree.path("keep"));
    }

    TestDir home;
    TestDir tree;
};

TEST_F(RemovalGuardTest, LinkedParentFoldersAreCheckedThroughTheirRealPath)
{
    const QString homeCache = home.createSymlink("/", ".cache");
    tree.createSymlink(tree.path("keep"), "toKeep");
    tree.createSymlink(tree.path("real"), "toReal");
    tree.createSymlink("/usr", "usrLink");

    struct Case
    {
        QString path;
        Verdict verdict;
        QString actOn;
    };
    const Case cases[] = {
        // ~/.cache links to /: ~/.cache/usr is /usr.
        {homeCache + "/usr", Verdict::Held, "/usr"},
        {homeCache + "/usr/lib", Verdict::Held, "/usr/lib"},
        // A link into an excluded folder reaches what the exclusion holds.
        {tree.path("toKeep/inside"), Verdict::Held, tree.path("keep/inside")},
        {tree.path("keep/inside"), Verdict::Held, tree.path("keep/inside")},
        // The removal acts on the real folder, under the item's own name.
        {tree.path("toReal/file.txt"), Verdict::Allowed, tree.path("real/file.txt")},
        {tree.path("toReal/../real/file.txt"), Verdict::Allowed, tree.path("real/file.txt")},
        // A link as the item itself is removed as a link, never followed.
        {tree.path("usrLink"), Verdict::Allowed, tree.path("usrLink")},
        {tree.path("toKeep"), Verdict::Allowed, tree.path("toKeep")},
    };
    for (const Case& c : cases) {
        const RemovalGuard::Checked checked = RemovalGuard::check(c.path);
        EXPECT_EQ(checked.verdict, c.verdict) << c.path.toStdString();
        EXPECT_EQ(checked.path, c.actOn) << c.path.toStdString();
    }
}

TEST_F(RemovalGuardTest, AnItemWhoseParentCannotBeResolvedIsUnresolved)
{
    tree.createSymlink(tree.path("nowhere"), "dangling");
    for (const QString& path : {tree.path("missing/file"), tree.path("dangling/file"), QStringLiteral("relative/file"),
                                QString()}) {
        EXPECT_EQ(RemovalGuard::check(path).verdict, Verdict::Unresolved) << path.toStdString();
        EXPECT_FALSE(RemovalGuard::isHeld(path)) << path.toStdString();
    }
}

TEST_F(RemovalGuardTest, LexicallyHeldPathsStayHeldWhateverTheyResolveTo)
{
    tree.createSymlink(tree.path("keep"), "keepLink");
    Exclusions::add(tree.path("keepLink"));
    EXPECT_EQ(RemovalGuard::check(tree.path("keepLink/x")).verdict, Verdict::Held);
    EXPECT_TRUE(RemovalGuard::isHeld(home.path()));
    EXPECT_TRUE(RemovalGuard::isHeld("/"));
    EXPECT_FALSE(RemovalGuard::isHeld(tree.path("real/file.txt")));
}

} // namespace
