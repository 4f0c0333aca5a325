/*
 * Tests DuplicatesModel against a temporary home and a fake removal step. They cover scanning the
 * root for same-content files while leaving excluded paths out, joining a scan already under way,
 * keeping tick totals, turning ticked copies into a removal plan, and applying the removal's
 * outcome to the groups. Most tests place groups directly through setGroups with made-up paths and
 * inodes, so plan and total arithmetic is checked without touching disk. The scan and quickHash
 * tests write real files of kModelSize bytes. The fake removal records each plan it is sent and
 * resolves the model's future only when a test calls answer.
 */
#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFuture>
#include <QPromise>

#include <memory>

#include "duplicates/DupFixture.h"
#include "platform/files/Paths.h"

#include "duplicates/DuplicatesModel.h"
#include "removal/Exclusions.h"
#include "util/Sha256.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QDir>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The scan test shows files of exactly this size are grouped, so real test files need be no
// larger.
constexpr qint64 kModelSize = DupFinder::minimumSize;

// An inode of 0 means one of its own from a counter whose first value is 101. Copies therefore
// share blocks only when a test passes the same nonzero inode on purpose, as the hard-link test
// does with 1 and 2.
DupFile copy(const QString& path, bool selected, quint64 inode = 0)
{
    static quint64 nextInode = 100;
    DupFile file;
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(path);
    file.selected = selected;
    file.stamp.inode = inode ? inode : ++nextInode;
    return file;
}

// Each call gets a fresh id, so toggle's group id addresses exactly one group.
DupGroup group(qint64 size, QList<DupFile> files)
{
    DupGroup made;
    made.id = QUuid::createUuid();
    made.size = size;
    made.files = std::move(files);
    return made;
}

// Keeps plan order, so comparisons also check the order items were planned in.
QStringList urlsOf(const RemovalPlan& plan)
{
    QStringList paths;
    for (const PlanItem& item : plan.items)
        paths.append(item.path());
    return paths;
}

class DuplicatesModelTest : public HomeTest
{
protected:
    Pools pools;

    // Made once the temporary home is in place: the model starts in its Downloads.
    void SetUp() override
    {
        HomeTest::SetUp();
        // The model is handed the fake's step, so trashSelected sends its plan to removal.plans
        // instead of removing anything.
        m_model = std::make_unique<DuplicatesModel>(pools, testSettings().exclusions, removal.step());
    }

    DuplicatesModel& model() { return *m_model; }

    // Declared before m_model, so the model is destroyed first and never outlives the fake removal
    // it was given.
    FakeRemoval removal;

private:
    std::unique_ptr<DuplicatesModel> m_model;
};

TEST_F(DuplicatesModelTest, StartsIdleOnDownloads)
{
    // A fresh model has no groups, is idle, has never scanned and shows no status.
    EXPECT_TRUE(model().groups().isEmpty());
    EXPECT_FALSE(model().scanning());
    EXPECT_FALSE(model().hasScanned());
    EXPECT_TRUE(model().status().isEmpty());
    EXPECT_EQ(model().root(), QDir(Paths::home()).filePath(u"Downloads"_s));
}

TEST_F(DuplicatesModelTest, ScanFindsTheRootsDuplicatesAndLeavesExcludedFilesOut)
{
    // All four files share one content; d sits in an excluded folder and c is excluded by its own
    // path, so only a and b are left to form the single group.
    const QByteArray content = patterned(kModelSize, 1);
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"never/d"_s})
        home.createFile(u"Downloads/"_s + name, content);
    testSettings().exclusions.add(home.path(u"Downloads/never"_s));
    testSettings().exclusions.add(home.path(u"Downloads/c"_s));

    const QFuture<void> scan = model().scan();
    // scanning() is already true when scan() returns, before the search has finished.
    EXPECT_TRUE(model().scanning());
    ASSERT_TRUE(waitFor(scan));
    EXPECT_FALSE(model().scanning());
    EXPECT_TRUE(model().hasScanned());
    ASSERT_EQ(model().groups().size(), 1);
    QStringList names;
    for (const DupFile& file : model().groups().first().files)
        names.append(file.url.fileName());
    names.sort();
    EXPECT_EQ(names, (QStringList{u"a"_s, u"b"_s}));
    // The last progress text stays as the status after the scan completes.
    EXPECT_EQ(model().status(), u"Comparing group 1 of 1"_s);
}

// A scan asked for while one runs starts no second search: both calls resolve
// once the one search has been applied.
TEST_F(DuplicatesModelTest, ScanWhileScanningJoinsTheRunningSearch)
{
    const QByteArray content = patterned(kModelSize, 2);
    home.createFile(u"Downloads/a"_s, content);
    home.createFile(u"Downloads/b"_s, content);
    QSignalSpy scanning(&model(), &DuplicatesModel::phaseChanged);
    QSignalSpy groups(&model(), &DuplicatesModel::groupsChanged);

    const QFuture<void> first = model().scan();
    const QFuture<void> second = model().scan();
    // Waiting on the second future alone is enough: the first is then finished too.
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(model().groups().size(), 1);
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(scanning.count(), 2); // on, then off: one search
    EXPECT_EQ(groups.count(), 2);   // emptied once, filled once
}

TEST_F(DuplicatesModelTest, ANewScanKeepsTheLastTextUntilTheFirstNewOne)
{
    home.createDir(u"Downloads"_s);
    // A first scan of an empty Downloads gets the model past its initial state before groups are
    // placed by hand.
    ASSERT_TRUE(waitFor(model().scan()));
    model().setGroups({group(5, {copy(u"/x"_s, false), copy(u"/y"_s, true)})});
    QSignalSpy status(&model(), &DuplicatesModel::statusChanged);
    const QFuture<void> again = model().scan();
    // The new scan empties the groups at once but sends no statusChanged until the new search
    // reports something.
    EXPECT_TRUE(model().groups().isEmpty());
    EXPECT_TRUE(status.isEmpty());
    ASSERT_TRUE(waitFor(again));
}

TEST_F(DuplicatesModelTest, TotalsFollowTheTicks)
{
    // wasted counts every copy but one per group, here 2 × 1,000,000, whatever is ticked.
    // selectedSize counts ticked copies, here /b and /c.
    model().setGroups({group(1'000'000, {copy(u"/a"_s, false), copy(u"/b"_s, true), copy(u"/c"_s, true)})});
    EXPECT_EQ(model().selectedSize(), 2'000'000);
    EXPECT_EQ(model().selectedCount(), 2);
    EXPECT_EQ(model().wasted(), 2'000'000);

    const DupGroup& g = model().groups().first();
    model().toggle(g.id, g.files.first().id);
    // Ticking /a as well raises the selection to 3 × 1,000,000, while wasted stays 2,000,000.
    EXPECT_EQ(model().selectedSize(), 3'000'000);
    EXPECT_EQ(model().selectedCount(), 3);
    EXPECT_EQ(model().wasted(), 2'000'000);

    QSignalSpy changed(&model(), &DuplicatesModel::groupsChanged);
    // An unknown group id or file id is ignored and emits no groupsChanged.
    model().toggle(QUuid::createUuid(), g.files.first().id);
    model().toggle(g.id, QUuid::createUuid());
    EXPECT_TRUE(changed.isEmpty());
}

// Hard links share their blocks: a ticked link of a kept inode frees nothing, and
// two ticked links of one inode free its bytes once.
TEST_F(DuplicatesModelTest, HardLinksFreeTheirBytesOncePerInode)
{
    model().setGroups({group(100, {copy(u"/keep"_s, false, 1), copy(u"/keepLink"_s, true, 1), copy(u"/other"_s, true, 2),
                                 copy(u"/otherLink"_s, true, 2)})});
    // Inode 1 is kept through /keep, so only inode 2 frees bytes: wasted and selectedSize are both
    // 100, not 300.
    EXPECT_EQ(model().wasted(), 100);
    EXPECT_EQ(model().selectedSize(), 100);
    const RemovalPlan plan = model().makePlan();
    QList<qint64> sizes;
    for (const PlanItem& item : plan.items)
        sizes.append(item.size);
    // /keepLink frees 0 because its inode is kept, /other frees 100, and /otherLink frees 0
    // because /other already counted inode 2.
    EXPECT_EQ(sizes, (QList<qint64>{0, 100, 0}));
}

TEST_F(DuplicatesModelTest, PlanNamesTheKeptCopyOrSaysAllAreTicked)
{
    const QString keeper = home.path(u"Downloads/a"_s);
    model().setGroups({group(7, {copy(keeper, false), copy(u"/b"_s, true), copy(u"/c"_s, true)}),
                     group(9, {copy(u"/x"_s, true), copy(u"/y"_s, true)})});
    const RemovalPlan plan = model().makePlan();
    EXPECT_EQ(plan.title, u"Remove duplicate copies"_s);
    EXPECT_EQ(plan.module, u"Duplicates"_s);
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
    EXPECT_FALSE(plan.note);
    // Items follow group order, then file order within a group, and only ticked copies appear.
    EXPECT_EQ(urlsOf(plan), (QStringList{u"/b"_s, u"/c"_s, u"/x"_s, u"/y"_s}));
    // The kept copy's path is shown with the home folder written as ~.
    EXPECT_EQ(plan.items[0].reason, u"Exact copy (same contents, byte for byte) of ~/Downloads/a, which is kept."_s);
    EXPECT_EQ(plan.items[1].reason, plan.items[0].reason);
    // In a group where every copy is ticked, the reason says so instead of naming a kept copy.
    EXPECT_EQ(plan.items[2].reason, u"Exact copy — note: every copy in this group is selected."_s);
    // Each item's size is its group's size per copy.
    EXPECT_EQ(plan.items[3].size, 9);

    // Unticking the second copy and ticking the first makes the second the kept one.
    const DupGroup& first = model().groups().first();
    model().toggle(first.id, first.files[1].id);
    model().toggle(first.id, first.files[0].id);
    EXPECT_EQ(model().makePlan().items.first().reason, u"Exact copy (same contents, byte for byte) of /b, which is kept."_s);
}

TEST_F(DuplicatesModelTest, NothingTickedSendsAnEmptyPlan)
{
    model().setGroups({group(5, {copy(u"/a"_s, false), copy(u"/b"_s, false)})});
    // Even with nothing ticked, a plan is sent, and it has no items.
    const QFuture<qint64> freed = model().trashSelected();
    ASSERT_EQ(removal.plans.size(), 1);
    EXPECT_TRUE(removal.plans.first().items.isEmpty());
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(freed.result(), 0);
    // An empty outcome resolves the future to 0 and leaves the groups as they were.
    EXPECT_EQ(model().groups().size(), 1);
}

TEST_F(DuplicatesModelTest, RemovedCopiesLeaveTheirGroupsFailedOnesStayTicked)
{
    model().setGroups({group(5, {copy(u"/a"_s, false), copy(u"/b"_s, true), copy(u"/c"_s, true)}),
                     group(6, {copy(u"/x"_s, false), copy(u"/y"_s, true)}),
                     group(7, {copy(u"/p"_s, false), copy(u"/q"_s, true)})});
    const QFuture<qint64> freed = model().trashSelected();
    RemovalOutcome outcome;
    // /y is removed, so group x/y is left with one copy and drops out. /b leaves the first group,
    // /c failed and stays ticked, and group p/q is untouched.
    outcome.removed = {QUrl::fromLocalFile(u"/b"_s), QUrl::fromLocalFile(u"/y"_s)};
    outcome.freed = 11;
    outcome.failed = {QUrl::fromLocalFile(u"/c"_s)};
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(freed.result(), 11);
    ASSERT_EQ(model().groups().size(), 2);
    EXPECT_EQ(model().groups()[0].files.size(), 2);
    EXPECT_TRUE(model().groups()[0].files[1].selected);
    EXPECT_EQ(model().groups()[1].size, 7);
    // The two still ticked are /c and /q; the message counts the one failed copy.
    EXPECT_EQ(model().selectedCount(), 2);
    EXPECT_EQ(model().message(), u"1 copy could not be removed."_s);

    // Another folder's scan, with no duplicates, starts without that message.
    home.createDir(u"Videos"_s);
    model().setRoot(home.path(u"Videos"_s));
    ASSERT_TRUE(waitFor(model().scan()));
    EXPECT_TRUE(model().groups().isEmpty());
    EXPECT_TRUE(model().message().isEmpty());
}

TEST_F(DuplicatesModelTest, ACancelledReviewChangesNothing)
{
    const QList<DupGroup> groups = {group(5, {copy(u"/a"_s, false), copy(u"/b"_s, true)})};
    model().setGroups(groups);
    const QFuture<qint64> freed = model().trashSelected();
    // No outcome stands for a cancelled review: the future resolves to 0 and the groups compare
    // equal to those set.
    removal.answer(std::nullopt);
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(freed.result(), 0);
    EXPECT_EQ(model().groups(), groups);
}

TEST_F(DuplicatesModelTest, QuickHashIsHexOfHeadAndTail)
{
    const QByteArray content = patterned(kModelSize, 3);
    const QString path = home.createFile(u"f"_s, content);
    EXPECT_EQ(DuplicatesModel::quickHash(path),
              QString::fromLatin1(Sha256::of(content.left(65'536) + content.right(65'536)).toHex()));
    // A 32-byte digest in hex is 64 characters.
    EXPECT_EQ(DuplicatesModel::quickHash(path)->size(), 64);
    // A file that cannot be read gives no hash rather than an empty one.
    EXPECT_FALSE(DuplicatesModel::quickHash(home.path(u"missing"_s)));
}

} // namespace
