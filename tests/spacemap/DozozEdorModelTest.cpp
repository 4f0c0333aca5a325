/*
 * Tests the model behind the disk-space map: it lists a folder's entries, sizes each through a
 * measure function it is given, caches finished levels by path and hands removals to a removal
 * step. The fixture builds a fresh model on each model() call from the shared pools, the test
 * exclusions, the fake removal's step and a measure. That measure is either the counting one,
 * whose call count shows when a level was measured anew, or a gated one that holds walks until
 * released, so loading, pending counts and late results can be seen. Tests drive the model with
 * start, open, jump, refresh and remove and then check its path, items, cache and generation.
 * Mount and permission cases run their check through a helper and judge only the status code it
 * returns.
 */
#include "spacemap/SpaceFixture.h"

#include "platform/files/DirWalk.h"
#include "removal/Exclusions.h"
#include "platform/files/Trash.h"
#include "removal/RemovalCenter.h"
#include "spacemap/SpaceLevel.h"
#include "support/Forked.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <QDir>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class DozozEdorModelTest : public HomeTest
{
protected:
    // Shared by every model made here and by the RemovalCenter that the link and protected-record
    // tests build.
    Pools pools;

    void SetUp() override
    {
        // The base setup runs first so that home exists before the map folder is made inside it.
        HomeTest::SetUp();
        map = home.createDir(u"map"_s);
    }

    // Each call replaces the fixture's model, so a reference from an earlier call must not be used
    // afterwards.
    DozozEdorModel& model(SpaceSizes::Measure measure)
    {
        // The new model is built before the old one is released, and the released model takes its
        // pending walks with it.
        m_model = std::make_unique<DozozEdorModel>(pools, testSettings().exclusions, removal.step(), std::move(measure));
        return *m_model;
    }
    // The default measure is the counting one, so tests can compare counted.calls before and after
    // a navigation step.
    DozozEdorModel& model() { return model(counted.measure()); }

    // Measures `folder` with the real walker and waits until it is done.
    DozozEdorModel& mapped(const QString& folder)
    {
        DozozEdorModel& made = model();
        made.start(folder);
        // EXPECT rather than ASSERT, since a non-void helper cannot use ASSERT; a timeout is
        // reported and the test goes on with whatever was measured.
        EXPECT_TRUE(waitUntilMeasured(made));
        return made;
    }

    QString map;
    FakeRemoval removal;
    CountedMeasure counted;

private:
    // Owns the current model; references handed out by model() stay valid until the next call or
    // the end of the test.
    std::unique_ptr<DozozEdorModel> m_model;
};

TEST_F(DozozEdorModelTest, StartsAtHomeNotStarted)
{
    // A model that has not been started already points at home, has no rows and has loaded
    // nothing, so its generation is 0.
    DozozEdorModel& m = model();
    EXPECT_EQ(m.path(), QStringList{home.path()});
    EXPECT_EQ(m.current(), home.path());
    EXPECT_TRUE(m.items().isEmpty());
    EXPECT_FALSE(m.loading());
    EXPECT_FALSE(m.started());
    EXPECT_EQ(m.generation(), 0u);
}

// One row per kind of entry a level can hold, all in one fixture tree.
struct EntryCase
{
    // The entry's name relative to the map folder; it is also the expected last part of its path.
    const char* name;
    // The expected isDir flag, which is not the same as being a folder on disk: Tool.app is a
    // folder but is expected as false.
    bool isDir;
    // The expected size from the fixture (its path given).
    qint64 (*bytes)(const TestDir& dir, const QString& path);
};

// Allocated blocks of one file, for plain and hidden files.
qint64 blocks(const TestDir&, const QString& path)
{
    return TestDir::blocksOf(path);
}
// Allocated size of a whole tree, for a folder or bundle that is sized by walking it.
qint64 treeBlocks(const TestDir&, const QString& path)
{
    return DirWalk::allocatedSize(path);
}
// Expects 0, for the empty folder and for the link, whose target is not followed.
qint64 nothing(const TestDir&, const QString&)
{
    return 0;
}

// Runs the same check once for each EntryCase row against one shared fixture tree.
class LevelEntries : public DozozEdorModelTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(LevelEntries, IsListedAndMeasuredAsItsKindSays)
{
    // The map holds seven entries, .DS_Store among them; elsewhere lies outside the map and is
    // reached only through link.
    home.createFile(u"map/file.bin"_s, 70'000);
    home.createFile(u"map/.hidden"_s, 9000);
    home.createFile(u"map/folder/a"_s, 30'000);
    home.createFile(u"map/folder/deep/b"_s, 50'000);
    home.createDir(u"map/empty"_s);
    home.createFile(u"map/Tool.app/Contents/MacOS/tool"_s, 40'000);
    home.createFile(u"elsewhere/big"_s, 200'000);
    home.createSymlink(home.path(u"elsewhere"_s), u"map/link"_s);
    home.createFile(u"map/.DS_Store"_s, 6000);
    // The exclusion is added before mapping, so the row shows that an excluded folder is still
    // listed and sized.
    testSettings().exclusions.add(home.path(u"map/folder"_s));

    DozozEdorModel& m = mapped(map);
    const EntryCase& row = GetParam();
    const SpaceItem* item = itemNamed(m.items(), QString::fromUtf8(row.name));
    ASSERT_NE(item, nullptr) << row.name;
    EXPECT_EQ(item->isDir, row.isDir);
    // Every entry here is on the home file system; mounts are covered separately below.
    EXPECT_FALSE(item->otherFileSystem);
    // item->size is optional; the comparison fails when the entry was never measured.
    EXPECT_EQ(item->size, row.bytes(home, item->path()));
    EXPECT_EQ(item->path(), QDir(map).filePath(QString::fromUtf8(row.name)));
    // .DS_Store is never listed, which is why the level holds six rows and not seven.
    EXPECT_EQ(itemNamed(m.items(), u".DS_Store"_s), nullptr);
    EXPECT_EQ(m.items().size(), 6);
}

// The name generator strips dots because test names must be plain identifiers: "file.bin" becomes
// "filebin" and "Tool.app" becomes "Toolapp".
INSTANTIATE_TEST_SUITE_P(
    Kinds, LevelEntries,
    ::testing::Values(EntryCase{"file.bin", false, blocks}, EntryCase{".hidden", false, blocks},
                      // Excluded entries stay on the map and in its totals.
                      EntryCase{"folder", true, treeBlocks}, EntryCase{"empty", true, nothing},
                      EntryCase{"Tool.app", false, treeBlocks}, EntryCase{"link", false, nothing}),
    [](const auto& row) {
        QString name = QString::fromUtf8(row.param.name);
        name.remove(u'.');
        return name.toStdString();
    });

TEST_F(DozozEdorModelTest, FinishedLevelTotalsItsEntriesAndIsCached)
{
    // sub holds 20000 bytes plus its own folder, so it sorts above the 10000-byte file a.
    home.createFile(u"map/a"_s, 10'000);
    home.createFile(u"map/sub/b"_s, 20'000);
    DozozEdorModel& m = mapped(map);
    EXPECT_TRUE(m.started());
    EXPECT_EQ(m.pending(), 0);
    // The level's total matches one walk of the whole map folder.
    EXPECT_EQ(m.total(), DirWalk::allocatedSize(map));
    // A finished level is cached under its path with exactly the rows on show.
    EXPECT_EQ(m.cache().value(map), m.items());
    EXPECT_EQ(namesOf(m.sorted()), (QStringList{u"sub"_s, u"a"_s}));
}

TEST_F(DozozEdorModelTest, EmptyMissingAndUnreadableFoldersGiveAnEmptyCachedLevel)
{
    // Each loop turn builds a new model; an empty folder and a path that does not exist both
    // finish at once, with no wait after start.
    for (const QString& folder : {home.createDir(u"empty"_s), home.path(u"vanished"_s)}) {
        DozozEdorModel& m = model();
        m.start(folder);
        EXPECT_FALSE(m.loading()) << folder.toStdString();
        EXPECT_TRUE(m.items().isEmpty());
        EXPECT_EQ(m.total(), 0);
        EXPECT_EQ(m.pending(), 0);
        EXPECT_TRUE(m.cache().contains(folder));
    }
    home.createFile(u"closed/inside"_s, 10);
    // The listing of the closed folder runs without privileges, since a privileged process may
    // still read a mode-0 folder.
    handToUnprivileged(home.path());
    const QByteArray closed = QFile::encodeName(home.path(u"closed"_s));
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    const QString path = home.path(u"closed"_s);
    // Status 0 means the unprivileged listing of the unreadable folder came back empty.
    const int status = runUnprivileged([&] { return SpaceLevel::list(path).isEmpty() ? 0 : 1; });
    ::chmod(closed.constData(), 0700);
    EXPECT_EQ(status, 0);
}

// Worked order: f (7), then a and d (5) in their input order, then c (0), then the unmeasured b
// and e in input order.
TEST(SpaceItemOrder, LargestFirstStableWithUnmeasuredLast)
{
    const auto item = [](const char* name, std::optional<qint64> size) {
        SpaceItem made;
        made.url = QUrl::fromLocalFile(u"/x/"_s + QString::fromUtf8(name));
        made.size = size;
        return made;
    };
    const QList<SpaceItem> items = {item("a", 5),       item("b", std::nullopt), item("c", 0),
                                    item("d", 5),       item("e", std::nullopt), item("f", 7)};
    EXPECT_EQ(namesOf(sortedBySize(items)), (QStringList{u"f"_s, u"a"_s, u"d"_s, u"c"_s, u"b"_s, u"e"_s}));
}

// Leaving a level before its walks end stops them; what they report late changes
// nothing, the level is not cached and is measured anew when entered again.
TEST_F(DozozEdorModelTest, LeavingALevelStopsItsWalksAndFencesTheirResults)
{
    // Two folders give two pending entries, both held by the gate until release.
    home.createFile(u"map/a/file"_s, 10'000);
    home.createFile(u"map/b/file"_s, 20'000);
    GatedMeasure gate;
    DozozEdorModel& m = model(gate.measure());
    m.start(map);
    ASSERT_TRUE(m.loading());
    ASSERT_EQ(m.pending(), 2);
    // The first measure call, the one for the map level, has begun and is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.calls().size() == 1; }, kPatienceMs));
    const SpaceItem a = *itemNamed(m.items(), u"a"_s);

    // Opening a leaves the map before its sizes arrive; the model must stop that walk and start
    // one for a.
    m.open(a);
    EXPECT_EQ(m.path(), (QStringList{map, a.path()}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.stopped() == 1; }, kPatienceMs)) << "the left level's walk was not stopped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.calls().size() == 2; }, kPatienceMs));
    // Keeps a's rows before any size arrives, so row ids can be compared after the walks end.
    const QList<SpaceItem> inA = m.items();
    gate.release();
    ASSERT_TRUE(waitUntilMeasured(m));
    // The left level's walk has told its late sizes; whatever it posted is handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.returned() == 2; }, kPatienceMs));
    // Drains anything the stopped walk posted, so the checks below see its late results already
    // handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(namesOf(m.items()), QStringList{u"file"_s});
    // The same row id shows that a's rows were not replaced by results from the left level.
    EXPECT_EQ(m.items().first().id, inA.first().id);
    // The map was left unfinished, so it was never cached, while a finished and was.
    EXPECT_FALSE(m.cache().contains(map));
    EXPECT_TRUE(m.cache().contains(a.path()));

    // Going back to an uncached map starts a third measure call instead of showing stale rows.
    m.jump(0);
    EXPECT_TRUE(m.loading());
    ASSERT_TRUE(waitUntilMeasured(m));
    EXPECT_EQ(gate.calls().size(), 3);
    EXPECT_EQ(m.pending(), 0);
}

TEST_F(DozozEdorModelTest, JumpBackShowsTheCachedLevelAndRefreshMeasuresAgain)
{
    home.createFile(u"map/sub/inner/x"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    const QList<SpaceItem> top = m.items();
    m.open(*itemNamed(top, u"sub"_s));
    ASSERT_TRUE(waitUntilMeasured(m));
    // One measure call for map and one for sub.
    ASSERT_EQ(counted.calls, 2);

    // Jumping back to a cached level shows it at once, with no loading and no new measure call.
    m.jump(0);
    EXPECT_FALSE(m.loading());
    EXPECT_EQ(m.items(), top);
    EXPECT_EQ(m.path(), QStringList{map});
    EXPECT_EQ(counted.calls, 2);

    // refresh ignores the cache: one more call, new row ids, but the same sizes for unchanged
    // files.
    m.refresh();
    EXPECT_TRUE(m.loading());
    ASSERT_TRUE(waitUntilMeasured(m));
    EXPECT_EQ(counted.calls, 3);
    EXPECT_EQ(namesOf(m.items()), namesOf(top));
    EXPECT_NE(m.items().first().id, top.first().id);
    EXPECT_EQ(m.items().first().size, top.first().size);
}

TEST_F(DozozEdorModelTest, StartAgainDropsEveryCachedLevel)
{
    home.createFile(u"map/sub/x"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    m.open(m.items().first());
    ASSERT_TRUE(waitUntilMeasured(m));
    ASSERT_EQ(m.cache().size(), 2);
    // A new start on the same folder drops both cached levels and measures the root again.
    m.start(map);
    EXPECT_TRUE(m.loading());
    EXPECT_EQ(m.path(), QStringList{map});
    ASSERT_TRUE(waitUntilMeasured(m));
    EXPECT_EQ(m.cache().keys(), QStringList{map});
    // Three calls: map, sub, then map again after the restart.
    EXPECT_EQ(counted.calls, 3);
}

TEST_F(DozozEdorModelTest, OnlyFoldersOpen)
{
    home.createFile(u"map/file"_s, 10);
    home.createFile(u"map/Tool.app/x"_s, 10);
    home.createSymlink(home.path(u"map/Tool.app"_s), u"map/link"_s);
    DozozEdorModel& m = mapped(map);
    // generation counts loads, so an unchanged value after the loop shows that no open began one.
    const quint64 loads = m.generation();
    for (const SpaceItem& item : m.items())
        m.open(item);
    EXPECT_EQ(m.path(), QStringList{map});
    EXPECT_EQ(m.generation(), loads);
}

TEST_F(DozozEdorModelTest, RemovalPlanOffersTheOneEntryForTheTrash)
{
    home.createFile(u"map/sub/x"_s, 10'000);
    home.createFile(u"map/file"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    for (const SpaceItem& item : m.items()) {
        // planFor is static and depends only on the item, so each row gets a plan of exactly one
        // entry.
        const RemovalPlan plan = DozozEdorModel::planFor(item);
        EXPECT_EQ(plan.title, u"Remove from Dozoz Edor"_s);
        EXPECT_EQ(plan.module, u"Dozoz Edor"_s);
        EXPECT_TRUE(plan.toTrash);
        EXPECT_TRUE(plan.allowPermanent);
        ASSERT_EQ(plan.items.size(), 1);
        const PlanItem& planned = plan.items.first();
        EXPECT_EQ(planned.url, item.url);
        EXPECT_EQ(planned.size, *item.size);
        EXPECT_TRUE(planned.include);
        EXPECT_FALSE(planned.permanentOnly);
        EXPECT_FALSE(planned.needsAdmin);
        // The reason names the kind: "folder" for a directory row, "file" otherwise.
        EXPECT_EQ(planned.reason, u"You chose this "_s + (item.isDir ? u"folder"_s : u"file"_s)
                                      + u" in Dozoz Edor. Check the preview before removing."_s);
    }
}

TEST_F(DozozEdorModelTest, CancelledRemovalChangesNothing)
{
    home.createFile(u"map/file"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    const QList<SpaceItem> before = m.items();
    const QFuture<qint64> removed = m.remove(before.first());
    // A nullopt answer stands for a cancelled review: the future yields 0 and nothing changes.
    removal.answer(std::nullopt);
    ASSERT_TRUE(waitFor(removed));
    EXPECT_EQ(removed.result(), 0);
    EXPECT_EQ(m.items(), before);
    EXPECT_TRUE(m.message().isEmpty());
}

TEST_F(DozozEdorModelTest, ConfirmedRemovalDropsTheRowAndRemeasuresTheParent)
{
    home.createFile(u"map/sub/gone"_s, 10'000);
    home.createFile(u"map/sub/kept"_s, 20'000);
    DozozEdorModel& m = mapped(map);
    m.open(m.items().first());
    ASSERT_TRUE(waitUntilMeasured(m));
    const SpaceItem gone = *itemNamed(m.items(), u"gone"_s);
    const qint64 before = m.total();

    const QFuture<qint64> removed = m.remove(gone);
    RemovalOutcome outcome;
    // The outcome reports the row as removed and frees its measured size, as a confirmed removal
    // would.
    outcome.removed = {gone.url};
    outcome.freed = *gone.size;
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(removed));
    EXPECT_EQ(removed.result(), *gone.size);
    EXPECT_EQ(namesOf(m.items()), QStringList{u"kept"_s});
    // The total drops by the freed size; for example a 20480-byte level losing 12288 freed bytes
    // shows 8192.
    EXPECT_EQ(m.total(), before - *gone.size);
    // Only the current level stays cached; the parent map is dropped because its sizes no longer
    // hold.
    EXPECT_EQ(m.cache().keys(), QStringList{m.current()});

    const int calls = counted.calls;
    m.jump(0);
    EXPECT_TRUE(m.loading());
    ASSERT_TRUE(waitUntilMeasured(m));
    // Jumping to the dropped parent measures it once more.
    EXPECT_EQ(counted.calls, calls + 1);
}

// A removal while sizes still arrive must not cache the level with entries still
// unmeasured: it would stay partial for good.
TEST_F(DozozEdorModelTest, RemovalWhileMeasuringCachesOnlyTheCompleteLevel)
{
    home.createFile(u"map/a"_s, 10'000);
    home.createFile(u"map/b/c"_s, 20'000);
    GatedMeasure gate;
    DozozEdorModel& m = model(gate.measure());
    m.start(map);
    // No size has arrived yet, since the gate holds every walk.
    const SpaceItem a = *itemNamed(m.items(), u"a"_s);
    const QFuture<qint64> removed = m.remove(a);
    RemovalOutcome outcome;
    outcome.removed = {a.url};
    // No freed bytes are given; only the removed url matters to the rows here.
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(removed));
    EXPECT_EQ(namesOf(m.items()), QStringList{u"b"_s});
    // b is still unmeasured, so the level is not cached while it is partial.
    EXPECT_TRUE(m.cache().isEmpty());

    gate.release();
    // After the gate opens, b gets its size and only then is the whole level cached.
    ASSERT_TRUE(waitUntilMeasured(m));
    EXPECT_EQ(m.pending(), 0);
    EXPECT_EQ(m.items().first().size, DirWalk::allocatedSize(home.path(u"map/b"_s)));
    EXPECT_EQ(m.cache().value(map), m.items());
}

TEST_F(DozozEdorModelTest, FailedRemovalKeepsTheRowAndSaysSo)
{
    home.createFile(u"map/file"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    const SpaceItem item = m.items().first();
    QFuture<qint64> removed = m.remove(item);
    RemovalOutcome failed;
    // Only failed urls are set, so the row must stay and a message must name it.
    failed.failed = {item.url};
    removal.answer(failed);
    ASSERT_TRUE(waitFor(removed));
    EXPECT_EQ(removed.result(), 0);
    EXPECT_EQ(m.items().size(), 1);
    // The name is wrapped in curly quotes, as the message text is built.
    EXPECT_EQ(m.message(), u"\u201Cfile\u201D could not be removed."_s);
}

// A map rooted through a link lists entries by their linked paths; the removal
// service judges their real paths, so an excluded or protected real folder is
// refused without a review sheet.
TEST_F(DozozEdorModelTest, MapThroughALinkCannotRemoveWhatTheRealPathHolds)
{
    home.createFile(u"real/kept/file"_s, 10'000);
    home.createFile(u"Documents/notes"_s, 10);
    // map/linked reaches real, and map/home reaches home itself, which holds Documents.
    home.createSymlink(home.path(u"real"_s), u"map/linked"_s);
    home.createSymlink(home.path(), u"map/home"_s);
    testSettings().exclusions.add(home.path(u"real/kept"_s));
    // A real removal service, so the refusal comes from its own checks on resolved paths and not
    // from the fake.
    RemovalCenter center(pools, testSettings().defaults, testSettings().exclusions, home.path(u"history.json"_s));
    DozozEdorModel m(pools, testSettings().exclusions, reviewBy(center), SpaceSizes::measure);

    struct Case
    {
        QString root;
        QString entry;
    };
    // Case one reaches an excluded folder through a link; case two reaches Documents under home
    // through a link.
    for (const Case& c : {Case{home.path(u"map/linked"_s), u"kept"_s}, Case{home.path(u"map/home"_s), u"Documents"_s}}) {
        m.start(c.root);
        ASSERT_TRUE(waitUntilMeasured(m));
        const SpaceItem* item = itemNamed(m.items(), c.entry);
        ASSERT_NE(item, nullptr) << c.entry.toStdString();
        // Rows keep the linked path under the root they were listed from; they are not resolved.
        EXPECT_TRUE(item->path().startsWith(c.root + u'/'));
        const QFuture<qint64> removed = m.remove(*item);
        ASSERT_TRUE(waitFor(removed));
        EXPECT_EQ(removed.result(), 0);
        // No pending review in the center shows that the request was refused before any review
        // sheet.
        EXPECT_FALSE(center.pending().has_value());
        EXPECT_TRUE(itemNamed(m.items(), c.entry));
        EXPECT_TRUE(QFileInfo::exists(item->path()));
        EXPECT_FALSE(m.message().isEmpty());
    }
}

// Brimstack's own records (its history, its settings, their folders) are Brimstack
// itself: the map lists them, but the removal service refuses them without a review
// sheet, and nothing moves.
TEST_F(DozozEdorModelTest, BrimstacksOwnRecordsAreRefusedAsProtected)
{
    // The service is given this file as its history, so it treats it and its folder as its own
    // records.
    const QString history = home.createFile(u".local/share/Brimstack/history.json"_s, 4'000);
    const QString settings = home.createFile(u".config/Brimstack/Brimstack.conf"_s, 100);
    RemovalCenter center(pools, testSettings().defaults, testSettings().exclusions, history);

    DozozEdorModel m(pools, testSettings().exclusions, reviewBy(center), SpaceSizes::measure);
    struct Case
    {
        QString level;
        QString entry;
    };
    // The cases cover the history file, the settings file and the parent folder that holds the
    // records.
    for (const Case& c : {Case{home.path(u".local/share/Brimstack"_s), u"history.json"_s},
                          Case{home.path(u".config/Brimstack"_s), u"Brimstack.conf"_s},
                          Case{home.path(u".local/share"_s), u"Brimstack"_s}}) {
        m.start(c.level);
        ASSERT_TRUE(waitUntilMeasured(m));
        const SpaceItem* item = itemNamed(m.items(), c.entry);
        ASSERT_NE(item, nullptr) << c.entry.toStdString();
        const QFuture<qint64> removed = m.remove(*item);
        ASSERT_TRUE(waitFor(removed));
        EXPECT_EQ(removed.result(), 0) << c.entry.toStdString();
        EXPECT_FALSE(center.pending().has_value()) << c.entry.toStdString();
        EXPECT_TRUE(QFileInfo::exists(item->path())) << c.entry.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(history));
    EXPECT_TRUE(QFileInfo::exists(settings));
    // Nothing was moved to the trash: its files folder is either absent or empty.
    EXPECT_FALSE(QFileInfo::exists(Trash::filesFolder()) && !QDir(Trash::filesFolder()).isEmpty());
}

// A mount point inside a level is an entry of 0 bytes at once, marked as another
// file system, and no walk enters it from above.
TEST_F(DozozEdorModelTest, MountPointIsNotEntered)
{
    home.createFile(u"map/plain/file"_s, 10'000);
    const QString mountPoint = home.createDir(u"map/mounted"_s);
    // A second mount point nested one level down, inside the plain folder.
    const QString deeper = home.createDir(u"map/plain/mounted"_s);
    const QString level = map;
    // Mounts made in here stay inside the helper's own namespace; its return value is the status
    // checked below.
    const int status = runInOwnMounts([&] {
        for (const QString& point : {mountPoint, deeper}) {
            // A failed mount means mounting is not possible here, so the test is skipped rather
            // than failed.
            if (::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=4m") != 0)
                return kNoMountNamespace;
            QFile big(point + u"/big"_s);
            // A megabyte is written on each mount, so counting it by mistake would change the
            // sizes checked.
            if (!big.open(QIODevice::WriteOnly) || big.write(QByteArray(1'000'000, 'x')) != 1'000'000)
                return 100;
        }
        const QList<SpaceItem> items = SpaceLevel::list(level);
        const SpaceItem* mounted = itemNamed(items, u"mounted"_s);
        const SpaceItem* plain = itemNamed(items, u"plain"_s);
        if (!mounted || !plain)
            return 101;
        int code = 0;
        // Bit 1: the mount point must be a folder, marked as another file system and sized 0
        // already at listing.
        if (!mounted->isDir || !mounted->otherFileSystem || mounted->size != 0)
            code |= 1;
        // Bit 2: plain is on the same file system and has no size yet, since listing leaves folder
        // sizes to the walks.
        if (!plain->isDir || plain->otherFileSystem || plain->size)
            code |= 2;
        qint64 plainBytes = -1;
        QThreadPool walks;
        // The callback gets the index of the measured path and its byte count; only one path is
        // given here.
        SpaceSizes::measure({plain->nativePath()}, walks, {}, [&](int, qint64 bytes) { plainBytes = bytes; });
        // Bit 4: plain's walk counts only its own file and not the megabyte on the nested mount.
        if (plainBytes != TestDir::blocksOf(level + u"/plain/file"_s))
            code |= 4;
        return code;
    });
    if (status == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

// The sizes of a level's entries, each measured as the model measures it.
qint64 measuredTotal(const QList<SpaceItem>& items)
{
    QList<QByteArray> paths;
    for (const SpaceItem& item : items)
        paths.append(item.nativePath());
    // Atomic, because the callback may run on the walks' pool threads.
    std::atomic<qint64> total = 0;
    QThreadPool walks;
    SpaceSizes::measure(paths, walks, {}, [&](int, qint64 bytes) { total += bytes; });
    return total;
}

// A folder bound elsewhere on the same disk is another mount: the level that holds
// the mount point shows it at 0 bytes, and no walk from above counts it again.
TEST_F(DozozEdorModelTest, ABindMountIsCountedOnce)
{
    const QString file = home.createFile(u"map/X/file"_s, 1'000'000);
    const QString point = home.createDir(u"map/Y/mnt"_s);
    const int status = runInOwnMounts([&] {
        // Binds X onto Y/mnt, so the same file can be reached through two paths.
        if (::mount(QFile::encodeName(home.path(u"map/X"_s)).constData(), QFile::encodeName(point).constData(),
                    nullptr, MS_BIND, nullptr) != 0)
            return kNoMountNamespace;
        int code = 0;
        // Bit 1: summing every entry of the map counts the file's blocks once, not once per path.
        if (measuredTotal(SpaceLevel::list(map)) != TestDir::blocksOf(file))
            code |= 1;
        const QList<SpaceItem> inY = SpaceLevel::list(home.path(u"map/Y"_s));
        // Bit 2: Y lists just the bind point, marked as another file system and sized 0.
        if (inY.size() != 1 || !inY.first().otherFileSystem || inY.first().size != 0)
            code |= 2;
        return code;
    });
    if (status == kNoMountNamespace)
        GTEST_SKIP() << "mounting is not permitted here";
    EXPECT_EQ(status, 0);
}

// A name that is no valid text still has its row, under a readable form, so that
// every byte the level counts can be found; such a row opens nothing and is never
// offered for removal.
TEST_F(DozozEdorModelTest, NamesThatAreNoTextKeepTheirRowsAndBytes)
{
    home.createFile(u"map/plain"_s, 10'000);
    const QByteArray folder = QFile::encodeName(map);
    // Built from raw bytes, because these names cannot be made through the QString helpers.
    const QByteArray badFile = folder + "/bad\xffname.bin";
    const QByteArray badFolder = folder + "/dir\xfe";
    ASSERT_EQ(::mkdir(badFolder.constData(), 0755), 0);
    for (const QByteArray& path : {badFile, badFolder + "/inside"}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bytes(50'000, 'x');
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    const auto blocks = [](const QByteArray& path) {
        struct stat st {};
        ::lstat(path.constData(), &st);
        // st_blocks counts 512-byte units, so a file using 13 blocks occupies 6656 bytes.
        return qint64(st.st_blocks) * 512;
    };

    DozozEdorModel& m = mapped(map);
    ASSERT_EQ(m.items().size(), 3);
    // The total is the three files' blocks; the folder with the odd name is counted by its inside
    // file.
    EXPECT_EQ(m.total(), TestDir::blocksOf(home.path(u"map/plain"_s)) + blocks(badFile) + blocks(badFolder + "/inside"));
    for (const SpaceItem& item : m.items()) {
        if (item.name() == u"plain"_s) {
            EXPECT_TRUE(item.hasFaithfulName());
            continue;
        }
        EXPECT_FALSE(item.hasFaithfulName()) << item.name().toStdString();
        // The folder with the odd name is listed as no directory, so it opens nothing.
        EXPECT_FALSE(item.isDir);
        EXPECT_TRUE(item.name().contains(QChar::ReplacementCharacter));
        // rawPath keeps the original bytes, so each row can be matched to the path it came from.
        EXPECT_EQ(item.size, item.rawPath == badFile ? blocks(badFile) : blocks(badFolder + "/inside"));
    }
}

TEST_F(DozozEdorModelTest, NeverTouchAddsTheExclusionAndKeepsTheRow)
{
    home.createFile(u"map/file"_s, 10'000);
    DozozEdorModel& m = mapped(map);
    const QList<SpaceItem> before = m.items();
    // Marking a row as never to touch adds its path to the exclusions and leaves the rows as they
    // were.
    m.neverTouch(before.first());
    EXPECT_TRUE(testSettings().exclusions.isExcluded(before.first().path()));
    EXPECT_EQ(m.items(), before);
}

} // namespace
