/*
 * Tests RemovalGuard::check and isHeld against a temporary tree whose "keep" folder is excluded,
 * built fresh in SetUp alongside a second temporary folder that serves as home. check returns a
 * verdict plus the path the removal should act on. The cases show that links among an item's
 * parent folders are resolved before the exclusions are checked, while a link that is itself the
 * item is neither followed nor rewritten. Items whose parent folders cannot be resolved come back
 * Unresolved, and isHeld does not report them as held.
 */
#include "removal/Exclusions.h"
#include "removal/RemovalGuard.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

using RemovalGuard::Verdict;

class RemovalGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home folder is set first, so that later checks against home.path() refer to the same
        // home the guard sees.
        home.becomeHome();
        tree.createDir(QStringLiteral("keep/inside"));
        tree.createFile(QStringLiteral("real/file.txt"), 3);
        // Only keep is excluded; real stays outside every exclusion, which gives the Allowed cases
        // something they may remove.
        testSettings().exclusions.add(tree.path(QStringLiteral("keep")));
    }

    TestDir home;
    TestDir tree;
};

TEST_F(RemovalGuardTest, LinkedParentFoldersAreCheckedThroughTheirRealPath)
{
    // The .cache link points at the filesystem root, so any path below it names a system folder
    // through a name inside the home folder.
    const QString homeCache = home.createSymlink(QStringLiteral("/"), QStringLiteral(".cache"));
    tree.createSymlink(tree.path(QStringLiteral("keep")), QStringLiteral("toKeep"));
    tree.createSymlink(tree.path(QStringLiteral("real")), QStringLiteral("toReal"));
    tree.createSymlink(QStringLiteral("/usr"), QStringLiteral("usrLink"));

    struct Case
    {
        QString path;
        Verdict verdict;
        QString actOn;
    };
    // Each case pairs an input path with the expected verdict and the path check should act on;
    // for toReal/../real/file.txt, toReal/.. ends up at the tree itself, so the act-on path is
    // real/file.txt.
    const Case cases[] = {
        // ~/.cache links to /: ~/.cache/usr is /usr, held by the folders' identity
        // on the way up before its path is resolved.
        {homeCache + QStringLiteral("/usr"), Verdict::Held, homeCache + QStringLiteral("/usr")},
        {homeCache + QStringLiteral("/usr/lib"), Verdict::Held, homeCache + QStringLiteral("/usr/lib")},
        // A link into an excluded folder reaches what the exclusion holds.
        {tree.path(QStringLiteral("toKeep/inside")), Verdict::Held, tree.path(QStringLiteral("keep/inside"))},
        {tree.path(QStringLiteral("keep/inside")), Verdict::Held, tree.path(QStringLiteral("keep/inside"))},
        // The removal acts on the real folder, under the item's own name.
        {tree.path(QStringLiteral("toReal/file.txt")), Verdict::Allowed,
         tree.path(QStringLiteral("real/file.txt"))},
        {tree.path(QStringLiteral("toReal/../real/file.txt")), Verdict::Allowed,
         tree.path(QStringLiteral("real/file.txt"))},
        // A link as the item itself is removed as a link, never followed.
        {tree.path(QStringLiteral("usrLink")), Verdict::Allowed, tree.path(QStringLiteral("usrLink"))},
        {tree.path(QStringLiteral("toKeep")), Verdict::Allowed, tree.path(QStringLiteral("toKeep"))},
    };
    for (const Case& c : cases) {
        const RemovalGuard::Checked checked = RemovalGuard::check(c.path, testSettings().exclusions);
        // Streaming the input path into each expectation names the failing case in the test
        // output.
        EXPECT_EQ(checked.verdict, c.verdict) << c.path.toStdString();
        EXPECT_EQ(checked.path, c.actOn) << c.path.toStdString();
    }
}

TEST_F(RemovalGuardTest, AnItemWhoseParentCannotBeResolvedIsUnresolved)
{
    // The link points at a "nowhere" folder that is never created, so anything below the link has
    // no resolvable parent.
    tree.createSymlink(tree.path(QStringLiteral("nowhere")), QStringLiteral("dangling"));
    // Four ways to lack a resolvable parent: a missing folder, a dangling link, a relative path
    // and an empty string; each must be Unresolved, and none of them is held.
    for (const QString& path :
         {tree.path(QStringLiteral("missing/file")), tree.path(QStringLiteral("dangling/file")),
          QStringLiteral("relative/file"), QString()}) {
        EXPECT_EQ(RemovalGuard::check(path, testSettings().exclusions).verdict, Verdict::Unresolved) << path.toStdString();
        EXPECT_FALSE(RemovalGuard::isHeld(path, testSettings().exclusions)) << path.toStdString();
    }
}

TEST_F(RemovalGuardTest, LexicallyHeldPathsStayHeldWhateverTheyResolveTo)
{
    // keepLink is itself added as an exclusion, so keepLink/x is held by the exclusion's own text,
    // whatever the link resolves to.
    tree.createSymlink(tree.path(QStringLiteral("keep")), QStringLiteral("keepLink"));
    testSettings().exclusions.add(tree.path(QStringLiteral("keepLink")));
    EXPECT_EQ(RemovalGuard::check(tree.path(QStringLiteral("keepLink/x")), testSettings().exclusions).verdict, Verdict::Held);
    // Home and the root are held even though no exclusion added here names them.
    EXPECT_TRUE(RemovalGuard::isHeld(home.path(), testSettings().exclusions));
    EXPECT_TRUE(RemovalGuard::isHeld(QStringLiteral("/"), testSettings().exclusions));
    // A folder holding Brimstack's history would take every undo with it.
    EXPECT_TRUE(RemovalGuard::isHeld(home.path(QStringLiteral(".local/share")), testSettings().exclusions));
    // A plain file in a folder outside every exclusion is not held.
    EXPECT_FALSE(RemovalGuard::isHeld(tree.path(QStringLiteral("real/file.txt")), testSettings().exclusions));
}

} // namespace
