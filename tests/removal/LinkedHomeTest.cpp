/*
 * Checks that protection, exclusions and the removal guard treat a home folder reached through a
 * symbolic link the same as its resolved target. SetUp builds data/home/u inside a temporary root,
 * links root/home to data/home, points HOME at the linked spelling and trashes one file so the
 * home Trash's folders exist. linked() and real() then give the two spellings of any path below
 * the home folder. Each test checks a rule through both spellings, and the last runs the ordinary
 * pass over real paths while the exclusion was written through the link.
 */
#include "platform/files/RealPath.h"
#include "platform/files/Trash.h"
#include "removal/Exclusions.h"
#include "removal/OrdinaryPass.h"
#include "removal/Protection.h"
#include "removal/RemovalGuard.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

// A home folder reached through a link (/home -> /data/home is common): the rules
// written for ~ must hold the real folders too, and an exclusion written through
// either path must hold both.
class LinkedHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.becomeHome(); // settings and the saved HOME, restored at the end
        root.createDir(QStringLiteral("data/home/u/Documents"));
        root.createDir(QStringLiteral("data/home/u/.config"));
        root.createDir(QStringLiteral("data/home/u/work/box/keep"));
        // The link is made before HOME is set to go through it, so from then on the home folder
        // the code derives from HOME is the linked text, not the real one.
        root.createSymlink(root.path(QStringLiteral("data/home")), QStringLiteral("home"));
        qputenv("HOME", QFile::encodeName(linked()));
        // Trashing one small file creates the Trash's files and info folders, which the first test
        // expects to be locked; the assertion stops the fixture if the move reports an error.
        ASSERT_EQ(Trash::moveToTrash(root.createFile(QStringLiteral("data/home/u/old.txt"), 1)).error, 0);
    }

    QString linked(const QString& relative = {}) const
    {
        // With no argument this is the linked home folder itself, with no trailing slash;
        // otherwise one slash joins the part, so linked("work") is <root>/home/u/work.
        return root.path(QStringLiteral("home/u")) + (relative.isEmpty() ? QString() : u'/' + relative);
    }
    QString real(const QString& relative = {}) const
    {
        // RealPath::of resolves every link, including any in the temporary root's own path, so
        // this need not begin with root.path(); the folder exists from SetUp, so the result is
        // dereferenced directly.
        return *RealPath::of(root.path(QStringLiteral("data/home/u")))
               + (relative.isEmpty() ? QString() : u'/' + relative);
    }

    TestDir root;
};

TEST_F(LinkedHomeTest, TheHomeFoldersRulesHoldItsRealFolders)
{
    // The empty string stands for the home folder itself.
    for (const QString& relative : {QString(), QStringLiteral("Documents"), QStringLiteral(".config"),
                                    QStringLiteral(".local/share/Trash"), QStringLiteral(".local/share/Trash/files")}) {
        EXPECT_TRUE(Protection::isLocked(linked(relative))) << relative.toStdString();
        EXPECT_TRUE(Protection::isLocked(real(relative))) << relative.toStdString();
        EXPECT_TRUE(RemovalGuard::isHeld(real(relative), testSettings().exclusions)) << relative.toStdString();
    }
    // A file inside a locked folder is not locked itself.
    EXPECT_FALSE(Protection::isLocked(real(QStringLiteral("Documents/report.pdf"))));
    // The folder that holds the real home folder would take it along.
    EXPECT_TRUE(RemovalGuard::isHeld(root.path(QStringLiteral("data/home")), testSettings().exclusions));
    EXPECT_TRUE(RemovalGuard::isHeld(root.path(QStringLiteral("data")), testSettings().exclusions));
    // A folder that holds nothing locked or excluded is not held.
    EXPECT_FALSE(RemovalGuard::isHeld(real(QStringLiteral("work")), testSettings().exclusions));
}

TEST_F(LinkedHomeTest, AnExclusionHoldsThroughEitherPath)
{
    // The exclusion is written through the link, and a file below it must match by either
    // spelling.
    testSettings().exclusions.add(linked(QStringLiteral("work/box/keep")));
    EXPECT_TRUE(testSettings().exclusions.isExcluded(real(QStringLiteral("work/box/keep/file"))));
    EXPECT_TRUE(testSettings().exclusions.isExcluded(linked(QStringLiteral("work/box/keep/file"))));
    testSettings().exclusions.remove(linked(QStringLiteral("work/box/keep")));
    testSettings().exclusions.add(real(QStringLiteral("work/box/keep")));
    // The list compares text; the guard adds the item's own real path.
    EXPECT_TRUE(RemovalGuard::isHeld(linked(QStringLiteral("work/box/keep")), testSettings().exclusions));
    // The parent of the excluded folder is not excluded as text; the guard holds it only because
    // it contains the exclusion.
    EXPECT_FALSE(testSettings().exclusions.isExcluded(real(QStringLiteral("work/box"))));
    // Removing the folder that holds the excluded one would remove it too.
    EXPECT_TRUE(RemovalGuard::isHeld(linked(QStringLiteral("work/box")), testSettings().exclusions));
    EXPECT_TRUE(testSettings().exclusions.holdsAnExcludedEntry(real(QStringLiteral("work"))));
    // True only for a strict ancestor of an exclusion: false for the excluded folder itself and
    // for an unrelated one.
    EXPECT_FALSE(testSettings().exclusions.holdsAnExcludedEntry(real(QStringLiteral("work/box/keep"))));
    EXPECT_FALSE(testSettings().exclusions.holdsAnExcludedEntry(real(QStringLiteral("Documents"))));
}

TEST_F(LinkedHomeTest, TheOrdinaryPassSkipsWhatEitherFormHolds)
{
    const QString excluded = root.createFile(QStringLiteral("data/home/u/work/box/keep/precious.txt"), 3);
    const QString loose = real(QStringLiteral("work/loose.txt"));
    testSettings().exclusions.add(linked(QStringLiteral("work/box/keep")));
    // Five of the six items are held: three locked home folders, one file inside the exclusion,
    // and work/box, which contains it; only work/loose.txt may go.
    const QList<PlanItem> items {planItem(real(QStringLiteral("Documents"))),
                                 planItem(real(QStringLiteral(".config"))),
                                 planItem(real(QStringLiteral(".local/share/Trash/files"))),
                                 planItem(excluded),
                                 planItem(real(QStringLiteral("work/box"))),
                                 planItem(real(QStringLiteral("work/loose.txt")))};
    for (const bool toTrash : {true, false}) {
        // Made again each round, as the previous round removed it.
        root.createFile(QStringLiteral("data/home/u/work/loose.txt"), 3);
        const OrdinaryPass::Result result = OrdinaryPass::run(items, toTrash, QStringLiteral("Cleanup"), testSettings().exclusions);
        EXPECT_EQ(result.outcome.skipped.size(), 5) << toTrash;
        EXPECT_TRUE(result.outcome.failed.isEmpty()) << toTrash;
        EXPECT_EQ(result.outcome.removed.size(), 1) << toTrash;
    }
    EXPECT_TRUE(existsOnDisk(real(QStringLiteral("Documents"))));
    EXPECT_TRUE(existsOnDisk(real(QStringLiteral(".config"))));
    EXPECT_TRUE(existsOnDisk(excluded));
    // The file trashed in SetUp survives, so the Trash's files folder was skipped, not emptied.
    EXPECT_TRUE(existsOnDisk(real(QStringLiteral(".local/share/Trash/files/old.txt"))));
    EXPECT_FALSE(existsOnDisk(loose));
}

} // namespace
