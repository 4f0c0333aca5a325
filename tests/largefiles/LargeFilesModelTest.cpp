/*
 * Drives LargeFilesModel through its size, age and kind filters, ticking, removal, exclusion and
 * scanning. The fixture's model shares the test settings' exclusions, hands plans to a FakeRemoval
 * step and reads the time from a clock fixed at kNow. Most tests feed files straight in with
 * setFiles, so nothing is on disk. The scan tests instead reserve real blocks with fallocate. A
 * trashSelected call returns a future that resolves only after removal.answer supplies an outcome
 * or none.
 */
#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFuture>
#include <QPromise>
#include <QTest>

#include "largefiles/LargeFileFinder.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/files/Paths.h"
#include "removal/Exclusions.h"
#include "removal/HeldPlan.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QSignalSpy>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One fixed instant serves both as the files' dates and as the model's now, so age cutoffs fall on
// exact seconds.
const QDateTime kNow = QDateTime(QDate(2024, 5, 20), QTime(12, 0, 0));

// Each call gets a fresh id, so two files with the same name stay distinct; the path under /data/
// is never created on disk.
LargeFile largeFile(const QString& name, qint64 size, std::optional<QDateTime> modified = kNow)
{
    LargeFile file;
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(QStringLiteral("/data/") + name);
    file.size = size;
    file.modified = modified;
    return file;
}

// Keeps list order, so comparisons against it check ordering as well as membership.
QStringList names(const QList<LargeFile>& files)
{
    QStringList list;
    for (const LargeFile& file : files)
        list.append(file.url.fileName());
    return list;
}

class LargeFilesModelTest : public HomeTest
{
protected:
    // Looks the file up in the model's current list, so its selected flag reflects the latest
    // toggles; a missing name records a failure and falls back to the first file.
    const LargeFile& named(const QString& name) const
    {
        for (const LargeFile& file : model.files()) {
            if (file.url.fileName() == name)
                return file;
        }
        ADD_FAILURE() << "no file " << name.toStdString();
        return model.files().first();
    }

    FakeRemoval removal;
    Pools pools;
    // The clock lambda makes the age filter measure from kNow rather than from the real time.
    LargeFilesModel model{pools, testSettings().exclusions, removal.step(), [] { return kNow; }};
};

TEST_F(LargeFilesModelTest, StartsIdleOnTheHomeFolder)
{
    // Built without a clock argument, to show the defaults of a model that has never scanned.
    const LargeFilesModel idle(pools, testSettings().exclusions, removal.step());
    EXPECT_TRUE(idle.files().isEmpty());
    EXPECT_FALSE(idle.scanning());
    EXPECT_FALSE(idle.hasScanned());
    // The default lower size bound is 100,000,000 bytes, and an age of 0 days applies no age
    // filter.
    EXPECT_EQ(idle.minSize(), 100'000'000);
    EXPECT_EQ(idle.olderThanDays(), 0);
    EXPECT_EQ(idle.kind(), FileKind::all);
    EXPECT_EQ(idle.root(), Paths::home());
}

TEST_F(LargeFilesModelTest, SizeFilterFromMinSizeUp)
{
    // With the default bound, 100,000,000 is shown and 99,999,999 is not: the bound is inclusive.
    model.setFiles({largeFile(QStringLiteral("at.bin"), 100'000'000), largeFile(QStringLiteral("below.bin"), 99'999'999)});
    EXPECT_EQ(names(model.visible()), QStringList({QStringLiteral("at.bin")}));
    model.setMinSize(1);
    EXPECT_EQ(names(model.visible()), QStringList({QStringLiteral("at.bin"), QStringLiteral("below.bin")}));
}

TEST_F(LargeFilesModelTest, AgeFilterIsStrictlyOlderThanTheCutoff)
{
    // Zero lets the one-byte files through the size filter, so only age decides here.
    model.setMinSize(0);
    model.setFiles({largeFile(QStringLiteral("exactly30.bin"), 1, kNow.addDays(-30)), largeFile(QStringLiteral("31.bin"), 1, kNow.addDays(-31)),
                    largeFile(QStringLiteral("undated.bin"), 1, std::nullopt), largeFile(QStringLiteral("recent.bin"), 1, kNow.addSecs(-60)),
                    largeFile(QStringLiteral("30andasecond.bin"), 1, kNow.addDays(-30).addSecs(-1))});

    // At 30 days the cutoff is kNow minus 30 days: exactly30 sits on it and is hidden, while
    // 30andasecond is one second past it and shown. Undated files stay in every row. Zero and
    // negative days turn the filter off, and 365 leaves only the undated file. Visible order
    // follows the order given to setFiles.
    struct Row { int days; QStringList visible; };
    const QList<Row> rows = {
        {30, {QStringLiteral("31.bin"), QStringLiteral("undated.bin"), QStringLiteral("30andasecond.bin")}},
        {0, {QStringLiteral("exactly30.bin"), QStringLiteral("31.bin"), QStringLiteral("undated.bin"), QStringLiteral("recent.bin"), QStringLiteral("30andasecond.bin")}},
        {-5, {QStringLiteral("exactly30.bin"), QStringLiteral("31.bin"), QStringLiteral("undated.bin"), QStringLiteral("recent.bin"), QStringLiteral("30andasecond.bin")}},
        {365, {QStringLiteral("undated.bin")}},
    };
    for (const Row& row : rows) {
        model.setOlderThanDays(row.days);
        EXPECT_EQ(names(model.visible()), row.visible) << row.days << " days";
    }
}

TEST_F(LargeFilesModelTest, KindFilter)
{
    model.setFiles({largeFile(QStringLiteral("a.dmg"), 200'000'000), largeFile(QStringLiteral("b.mov"), 200'000'000), largeFile(QStringLiteral("c.pkg"), 200'000'000)});
    // The diskImage kind covers both .dmg and .pkg.
    model.setKind(FileKind::diskImage);
    EXPECT_EQ(names(model.visible()), QStringList({QStringLiteral("a.dmg"), QStringLiteral("c.pkg")}));
    model.setKind(FileKind::all);
    EXPECT_EQ(model.visible().size(), 3);
}

TEST_F(LargeFilesModelTest, ManagedLibrariesAndUnknownFilesAreNeverTicked)
{
    const LargeFile library = largeFile(QStringLiteral("Photos.photoslibrary"), 200'000'000);
    const LargeFile gone = largeFile(QStringLiteral("gone.bin"), 200'000'000);
    model.setFiles({library, largeFile(QStringLiteral("a.bin"), 200'000'000)});
    QSignalSpy changed(&model, &LargeFilesModel::filesChanged);

    // A managed library cannot be ticked and a file the model does not hold is ignored, so neither
    // toggle emits filesChanged.
    model.toggle(library);
    model.toggle(gone);
    EXPECT_EQ(changed.count(), 0);
    // Select-all also passes over the library.
    model.selectAllVisible(true);
    EXPECT_FALSE(named(QStringLiteral("Photos.photoslibrary")).selected);
    EXPECT_TRUE(named(QStringLiteral("a.bin")).selected);
    model.toggle(named(QStringLiteral("a.bin")));
    EXPECT_FALSE(named(QStringLiteral("a.bin")).selected);
}

TEST_F(LargeFilesModelTest, SelectAllTouchesOnlyVisibleFiles)
{
    model.setFiles({largeFile(QStringLiteral("a.mov"), 200'000'000), largeFile(QStringLiteral("b.zip"), 200'000'000), largeFile(QStringLiteral("c.mov"), 200'000'000)});
    // b.zip is ticked and then hidden by the video filter.
    model.toggle(named(QStringLiteral("b.zip")));
    model.setKind(FileKind::video);

    model.selectAllVisible(true);
    EXPECT_TRUE(named(QStringLiteral("a.mov")).selected);
    EXPECT_TRUE(named(QStringLiteral("c.mov")).selected);
    // selected() yields only ticked files that are visible, in list order.
    EXPECT_EQ(names(model.selected()), QStringList({QStringLiteral("a.mov"), QStringLiteral("c.mov")})); // b.zip is ticked but hidden
    // Unticking all visible files leaves the hidden b.zip ticked.
    model.selectAllVisible(false);
    EXPECT_FALSE(named(QStringLiteral("a.mov")).selected);
    EXPECT_TRUE(named(QStringLiteral("b.zip")).selected);
}

TEST_F(LargeFilesModelTest, ThePlanHoldsTheVisibleTicksWithTheirReasons)
{
    model.setFiles({largeFile(QStringLiteral("a.mov"), 250'000'000, kNow.addDays(-3)), largeFile(QStringLiteral("b.zip"), 150'000'000, std::nullopt),
                    largeFile(QStringLiteral("hidden.mov"), 120'000'000)});
    model.selectAllVisible(true);
    model.setKind(FileKind::archive);
    model.setKind(FileKind::all);
    model.toggle(named(QStringLiteral("hidden.mov")));
    // At a 130,000,000-byte bound the 120,000,000-byte hidden.mov drops out of view, so the plan
    // may hold only a.mov and b.zip.
    model.setMinSize(130'000'000); // hides the ticked hidden.mov

    // The plan goes to FakeRemoval, which records it; no answer is needed to inspect it.
    model.trashSelected();
    ASSERT_EQ(removal.plans.size(), 1);
    const RemovalPlan& plan = removal.plans[0];
    EXPECT_EQ(plan.title, QStringLiteral("Remove large files"));
    EXPECT_EQ(plan.module, QStringLiteral("Large Files"));
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
    EXPECT_FALSE(plan.note);
    EXPECT_TRUE(plan.adminPrelude.isEmpty());
    ASSERT_EQ(plan.items.size(), 2);
    EXPECT_EQ(plan.items[0].url.fileName(), QStringLiteral("a.mov"));
    EXPECT_EQ(plan.items[0].size, 250'000'000);
    // The size is shown in decimal megabytes (250,000,000 bytes reads "250 MB") and the date comes
    // from relativeDate; an undated file reads "—".
    EXPECT_EQ(plan.items[0].reason, QStringLiteral("Large file (250 MB), last changed ")
                                        + relativeDate(kNow.addDays(-3))
                                        + QStringLiteral(". You picked it from Large & Old Files."));
    EXPECT_EQ(plan.items[1].reason,
              QStringLiteral("Large file (150 MB), last changed —. You picked it from Large & Old Files."));
    for (const PlanItem& item : plan.items) {
        EXPECT_FALSE(item.permanentOnly);
        EXPECT_FALSE(item.needsAdmin);
        EXPECT_TRUE(item.include);
    }
}

TEST_F(LargeFilesModelTest, TheOutcomeDropsExactlyTheRemovedFiles)
{
    model.setFiles({largeFile(QStringLiteral("a.bin"), 300'000'000), largeFile(QStringLiteral("b.bin"), 200'000'000), largeFile(QStringLiteral("c.bin"), 150'000'000)});
    model.selectAllVisible(true);

    QFuture<void> done = model.trashSelected();
    // No outcome at all leaves every file and every tick as it was.
    removal.answer(std::nullopt);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(names(model.selected()), QStringList({QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")}));

    done = model.trashSelected();
    RemovalOutcome outcome;
    outcome.removed = {named(QStringLiteral("a.bin")).url, named(QStringLiteral("c.bin")).url};
    outcome.failed = {named(QStringLiteral("b.bin")).url};
    // Only URLs in removed leave the list; b.bin, which failed, stays and keeps its tick.
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(names(model.files()), QStringList({QStringLiteral("b.bin")}));
    EXPECT_TRUE(named(QStringLiteral("b.bin")).selected);
}

TEST_F(LargeFilesModelTest, NeverShowAgainExcludesTheFileAndDropsIt)
{
    model.setFiles({largeFile(QStringLiteral("a.bin"), 300'000'000), largeFile(QStringLiteral("b.bin"), 200'000'000)});
    model.toggle(named(QStringLiteral("a.bin")));
    // The file's path is added to the shared exclusions and the file leaves the model's list.
    model.neverShowAgain(named(QStringLiteral("a.bin")));
    EXPECT_EQ(names(model.files()), QStringList({QStringLiteral("b.bin")}));
    EXPECT_TRUE(testSettings().exclusions.isExcluded(QStringLiteral("/data/a.bin")));
}

TEST_F(LargeFilesModelTest, SaysSoWhenTheRemovalServiceHoldsEveryTickedFile)
{
    model.setFiles({largeFile(QStringLiteral("a.bin"), 300'000'000), largeFile(QStringLiteral("b.bin"), 200'000'000)});
    model.selectAllVisible(true);
    // Once /data is excluded, every ticked file lies inside an excluded folder.
    testSettings().exclusions.add(QStringLiteral("/data"));

    QFuture<void> done = model.trashSelected();
    // An empty outcome here sets the model's message to HeldPlan's text and keeps both files.
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(model.message(), HeldPlan::message());
    EXPECT_EQ(names(model.files()), QStringList({QStringLiteral("a.bin"), QStringLiteral("b.bin")}));

    testSettings().exclusions.remove(QStringLiteral("/data"));
    // With the exclusion gone, a removal that takes a file clears the message again.
    done = model.trashSelected();
    RemovalOutcome outcome;
    outcome.removed = {named(QStringLiteral("a.bin")).url};
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(model.message(), QString());
}

TEST_F(LargeFilesModelTest, ScanSortsBySizeAndReportsProgress)
{
    TestDir tree;
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("small"), 60'000'000}, {QStringLiteral("big"), 90'000'000}, {QStringLiteral("same"), 60'000'000}}) {
        // fallocate reserves real blocks, since the finder measures allocated bytes rather than
        // length.
        const int fd = ::open(QFile::encodeName(tree.path(name)).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::fallocate(fd, 0, 0, bytes), 0);
        ::close(fd);
    }
    model.setRoot(tree.path());
    model.setMinSize(0);
    // These names have no extension, so the other kind keeps all three in view, and a zero size
    // bound hides none.
    model.setKind(FileKind::other);

    QList<ScanPhase> phases;
    QObject::connect(&model, &LargeFilesModel::phaseChanged, [&] { phases.append(model.phase()); });
    ASSERT_TRUE(waitFor(model.scan()));
    EXPECT_EQ(phases, QList<ScanPhase>({ScanPhase::scanning, ScanPhase::results}));
    EXPECT_TRUE(model.hasScanned());
    ASSERT_EQ(model.files().size(), 3);
    // Files are sorted by size, largest first: the 90,000,000-byte big leads.
    EXPECT_EQ(model.files()[0].url.fileName(), QStringLiteral("big"));
    const QList<LargeFile> walkOrder = LargeFileFinder::find(tree.path(), false, [](qint64, const QString&) {}, testSettings().exclusions, pools.walks());
    // small and same are both 60,000,000 bytes, so their order must match the order a direct walk
    // of the same tree returns them in.
    EXPECT_EQ(names(model.files()).mid(1), names(walkOrder).filter(QRegularExpression(QStringLiteral("small|same"))));
    // The count of walked entries (the root's three files) is polled for up to kPatienceMs rather
    // than read at once; the path is empty after the final progress report.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.scannedCount() == 3; }, kPatienceMs));
    EXPECT_EQ(model.currentPath(), QString());

    model.selectAllVisible(true);
    // A second scan of a root that has results reports rescanning instead of scanning.
    ASSERT_TRUE(waitFor(model.scan()));
    // A later scan still counts as having scanned while it runs.
    EXPECT_EQ(phases, QList<ScanPhase>({ScanPhase::scanning, ScanPhase::results, ScanPhase::rescanning,
                                        ScanPhase::results}));
    // A rescan clears the ticks but keeps the kind, the size bound and the root.
    EXPECT_TRUE(model.selected().isEmpty());
    EXPECT_EQ(model.kind(), FileKind::other);
    EXPECT_EQ(model.minSize(), 0);
    EXPECT_EQ(model.root(), tree.path());
}

} // namespace

namespace {

TEST_F(LargeFilesModelTest, ScanPolicyJoinsTheSameFolderAndDropsAnOtherOnesResult)
{
    TestDir first;
    TestDir second;
    for (TestDir* tree : {&first, &second}) {
        const int fd = ::open(QFile::encodeName(tree->path(QStringLiteral("big"))).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::fallocate(fd, 0, 0, 60'000'000), 0);
        ::close(fd);
    }
    QSignalSpy scanning(&model, &LargeFilesModel::phaseChanged);
    model.setRoot(first.path());
    // A second scan of the same root joins the running one, while a scan of another root cancels
    // the first, whose future is then already finished and whose result is never applied.
    const QFuture<void> one = model.scan();
    const QFuture<void> joined = model.scan();
    model.setRoot(second.path());
    const QFuture<void> other = model.scan();
    EXPECT_TRUE(one.isFinished()); // cancelled: resolved, never applied
    ASSERT_TRUE(waitFor(other));
    EXPECT_TRUE(joined.isFinished());
    ASSERT_EQ(model.files().size(), 1);
    EXPECT_EQ(model.files()[0].url.toLocalFile(), second.path(QStringLiteral("big")));
    // The phase changes only twice in all: once into scanning and once out of it.
    EXPECT_EQ(scanning.count(), 2); // on once, off once
}

TEST_F(LargeFilesModelTest, PublishesTheVisibleListAndSummaryOncePerChange)
{
    QSignalSpy visibleChanged(&model, &LargeFilesModel::visibleChanged);
    model.setFiles({largeFile(QStringLiteral("a.mov"), 300'000'000), largeFile(QStringLiteral("b.bin"), 200'000'000),
                    largeFile(QStringLiteral("c.photoslibrary"), 150'000'000)});
    model.toggle(model.files()[0]);
    // setFiles and toggle each emit visibleChanged exactly once.
    EXPECT_EQ(visibleChanged.count(), 2);
    // The summary covers the three visible files totalling 650,000,000 bytes, with one of them
    // (300,000,000 bytes) ticked.
    EXPECT_EQ(model.summary(), (LargeFilesModel::Summary{3, 650'000'000, 1, 300'000'000, 2}));
    EXPECT_EQ(model.selectionText(), QStringLiteral("1 selected"));
    EXPECT_EQ(model.title(), QStringLiteral("3 files · ") + formatBytes(650'000'000));
    model.setKind(FileKind::video);
    EXPECT_EQ(visibleChanged.count(), 3);
    // Under the video filter only a.mov stays visible, so the visible totals shrink to that one
    // file.
    EXPECT_EQ(model.summary(), (LargeFilesModel::Summary{1, 300'000'000, 1, 300'000'000, 1}));
}

} // namespace
