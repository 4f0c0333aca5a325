/*
 * Tests how DevXcode groups Xcode leftovers and how DevCaches lists tool caches, each against a
 * temporary home folder. The fixture's constructor calls becomeHome on its TestDir, each test lays
 * out folders or links under it, and then it asks DevXcode::groups for one group by id, computed
 * at one fixed moment. titles turns a group's entries into "title [badge] +" strings, so a whole
 * listing is checked with one comparison. DevCachesTest reuses the same fixture. Symlinks that
 * lead out of the home folder check that nothing outside it is offered for removal.
 */
#include "devtools/DevCaches.h"
#include "devtools/DevXcode.h"

#include "ToolRoot.h"
#include "support/TestDir.h"
#include "util/Text.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One moment shared by every call, so the expected reason text, built with relativeDate against
// the same moment, matches word for word.
const QDateTime kXcodeNow = QDateTime::currentDateTime();

class DevXcodeTest : public ::testing::Test
{
protected:
    DevXcodeTest() { home.becomeHome(); }

    // Groups are recomputed on each call, so they see files created just before. When no group has
    // the id, a default DevGroup with no entries comes back.
    DevGroup group(const QString& id)
    {
        for (const DevGroup& each : DevXcode::groups(kXcodeNow)) {
            if (each.id == id)
                return each;
        }
        return {};
    }

    // For example, "Shop" selected with no badge gives "Shop +", and "iOS 17.3" with badge "Most
    // recent" and not selected gives "iOS 17.3 [Most recent]".
    static QStringList titles(const DevGroup& group)
    {
        QStringList list;
        for (const DevEntry& entry : group.entries)
            list << entry.title + (entry.badge ? QStringLiteral(" [") + *entry.badge + u']' : QString()) +
                        (entry.selected ? QStringLiteral(" +") : QString());
        return list;
    }

    TestDir home;
};

// A DerivedData folder name and the project name expected from it.
struct NameCase
{
    const char* folder;
    const char* project;
};

class DerivedDataName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DerivedDataName, CutBeforeTheHash)
{
    EXPECT_EQ(DevXcode::projectName(QString::fromUtf8(GetParam().folder)), QString::fromUtf8(GetParam().project));
}

// A trailing 20-character part after the last hyphen is cut off, but a 19-character one is kept
// whole. "my-app" keeps its short suffix.
INSTANTIATE_TEST_SUITE_P(Names, DerivedDataName,
                         ::testing::Values(NameCase{"MyApp-abcdefghijklmnopqrstuvwxyzab", "MyApp"},
                                           NameCase{"my-app", "my-app"}, NameCase{"Plain", "Plain"},
                                           NameCase{"a-b-12345678901234567890", "a-b"},
                                           NameCase{"a-1234567890123456789", "a-1234567890123456789"}));

// Even an empty home yields all four groups in this fixed order, each collapsed and in the Xcode
// section.
TEST_F(DevXcodeTest, FourGroupsAlsoWhenEmpty)
{
    const QList<DevGroup> groups = DevXcode::groups(kXcodeNow);
    QStringList ids;
    for (const DevGroup& each : groups) {
        ids << each.id;
        EXPECT_TRUE(each.entries.isEmpty());
        EXPECT_FALSE(each.expanded);
        EXPECT_EQ(each.section, DevSection::xcode);
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("derived"), QStringLiteral("archives"), QStringLiteral("devsupport"),
                                QStringLiteral("simcaches")}));
}

TEST_F(DevXcodeTest, DerivedDataAndSimulatorCaches)
{
    home.createDir(QStringLiteral("Library/Developer/Xcode/DerivedData/Shop-abcdefghijklmnopqrstuvwxyzab"));
    // A plain file inside DerivedData is not an entry; only the folder is.
    home.createFile(QStringLiteral("Library/Developer/Xcode/DerivedData/.DS_Store"));
    home.createDir(QStringLiteral("Library/Developer/CoreSimulator/Caches/dyld"));
    const DevGroup derived = group(QStringLiteral("derived"));
    ASSERT_EQ(derived.entries.size(), 1);
    // A derived-data entry is ticked for removal, and its title is the project name without the
    // hash part.
    EXPECT_EQ(titles(derived), QStringList{QStringLiteral("Shop +")});
    EXPECT_EQ(derived.entries[0].subtitle,
              QStringLiteral("~/Library/Developer/Xcode/DerivedData/Shop-abcdefghijklmnopqrstuvwxyzab"));
    EXPECT_EQ(derived.entries[0].reason,
              QStringLiteral("Xcode build intermediates and indexes for Shop, last used ") +
                  relativeDate(derived.entries[0].lastChanged, kXcodeNow) +
                  QStringLiteral(". Xcode rebuilds them automatically; the next build and indexing will take longer."));
    const DevGroup caches = group(QStringLiteral("simcaches"));
    EXPECT_EQ(titles(caches), QStringList{QStringLiteral("dyld +")});
    // A simulator cache's subtitle is its parent folder, while a derived-data entry shows its own
    // full path.
    EXPECT_EQ(caches.entries[0].subtitle, QStringLiteral("~/Library/Developer/CoreSimulator/Caches"));
}

TEST_F(DevXcodeTest, ArchivesOnlyInsideDateFolders)
{
    // Only archives inside a dated subfolder count; the loose top-level archive and the plain
    // files beside it are ignored.
    const QString root = QStringLiteral("Library/Developer/Xcode/Archives/");
    home.createDir(root + QStringLiteral("2024-01-05/Shop 1.2.xcarchive"));
    home.createFile(root + QStringLiteral("2024-01-05/notes.txt"));
    home.createFile(root + QStringLiteral("2024-01-05/.DS_Store"));
    home.createDir(root + QStringLiteral("Loose.xcarchive"));
    const DevGroup archives = group(QStringLiteral("archives"));
    // The ".xcarchive" ending is dropped, and the warning badge leaves the archive unticked while
    // the whole group is flagged.
    EXPECT_EQ(titles(archives), QStringList{QStringLiteral("Shop 1.2 [Needed for crash logs]")});
    EXPECT_TRUE(archives.entries[0].badgeWarn);
    EXPECT_EQ(archives.entries[0].subtitle, QStringLiteral("2024-01-05"));
    EXPECT_TRUE(archives.warning);
}

// Tests and the app's system root see /Library and tools elsewhere; the home
// folder's items stay where they are.
TEST(DevXcodeSystemRoot, ArchivesAreFoundWhileASystemRootIsSet)
{
    // ToolRoot points BRIMSTACK_SYSROOT at a second temporary folder and gives itself its own
    // home; archives must still resolve inside that home.
    ToolRoot root;
    root.home.createDir(QStringLiteral("Library/Developer/Xcode/Archives/2024-01-05/Shop 1.2.xcarchive"));
    for (const DevGroup& each : DevXcode::groups(kXcodeNow)) {
        if (each.id == QStringLiteral("archives")) {
            ASSERT_EQ(each.entries.size(), 1);
            EXPECT_EQ(each.entries[0].path(),
                      root.home.path(QStringLiteral("Library/Developer/Xcode/Archives/2024-01-05/Shop 1.2.xcarchive")));
        }
    }
}

TEST_F(DevXcodeTest, NewestDeviceSupportOfEachPlatformKept)
{
    const QString ios = QStringLiteral("Library/Developer/Xcode/iOS DeviceSupport/");
    const QString watch = QStringLiteral("Library/Developer/Xcode/watchOS DeviceSupport/");
    // The modification months are 16.1 January, 16.4 February and 17.3 March. The newest folder of
    // each platform gets "Most recent" and stays unticked, and the older ones follow newest first,
    // ticked.
    for (const auto& [name, month] : {std::pair{"16.1", 1}, std::pair{"17.3", 3}, std::pair{"16.4", 2}}) {
        home.createDir(ios + QString::fromUtf8(name));
        home.setModified(ios + QString::fromUtf8(name), QDateTime(QDate(2024, month, 1), QTime(12, 0)));
    }
    // watchOS has one version, so it is that platform's most recent and is kept.
    home.createDir(watch + QStringLiteral("10.0"));
    EXPECT_EQ(titles(group(QStringLiteral("devsupport"))),
              (QStringList{QStringLiteral("iOS 17.3 [Most recent]"), QStringLiteral("iOS 16.4 +"),
                           QStringLiteral("iOS 16.1 +"), QStringLiteral("watchOS 10.0 [Most recent]")}));
}

// A developer folder linked out of the home folder lists nothing: its items would
// be offered for removal as if they were the user's.
TEST_F(DevXcodeTest, FoldersLinkedOutOfTheHomeListNothing)
{
    TestDir outside;
    outside.createDir(QStringLiteral("derived/Shop-abcdefghijklmnopqrstuvwxyzab"));
    outside.createDir(QStringLiteral("dated/Shop 1.2.xcarchive"));
    home.createDir(QStringLiteral("Library/Developer/Xcode/Archives"));
    // DerivedData itself is a link out of the home folder.
    home.createSymlink(outside.path(QStringLiteral("derived")), QStringLiteral("Library/Developer/Xcode/DerivedData"));
    // Here the link is one level deeper: a dated folder inside a real Archives folder.
    home.createSymlink(outside.path(QStringLiteral("dated")), QStringLiteral("Library/Developer/Xcode/Archives/2024-01-05"));
    // A link that stays in the home folder is no threat.
    home.createDir(QStringLiteral("sims/dyld"));
    home.createSymlink(home.path(QStringLiteral("sims")), QStringLiteral("Library/Developer/CoreSimulator/Caches"));
    // Both linked-out folders yield nothing, while the in-home link at the caches path is
    // followed.
    EXPECT_TRUE(group(QStringLiteral("derived")).entries.isEmpty());
    EXPECT_TRUE(group(QStringLiteral("archives")).entries.isEmpty());
    EXPECT_EQ(titles(group(QStringLiteral("simcaches"))), QStringList{QStringLiteral("dyld +")});
}

// Paths with equal dates keep their input order (b, a, c). A missing path has no date and sorts
// last, even though it is given first.
TEST(DevXcodeOrder, UndatedLastEqualDatesKeepTheirOrder)
{
    TestDir dir;
    const QDateTime day(QDate(2024, 5, 1), QTime(8, 0));
    for (const char* name : {"a", "b", "c"}) {
        dir.createDir(QString::fromUtf8(name));
        dir.setModified(QString::fromUtf8(name), day);
    }
    const QList<DevXcode::Dated> sorted =
        DevXcode::newestFirst({dir.path(QStringLiteral("missing")), dir.path(QStringLiteral("b")),
                               dir.path(QStringLiteral("a")), dir.path(QStringLiteral("c"))});
    QStringList names;
    for (const DevXcode::Dated& item : sorted)
        names << QFileInfo(item.path).fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("missing")}));
}

class DevCachesTest : public DevXcodeTest
{
};

// Thirteen rows, with npm first and Hugging Face last.
TEST_F(DevCachesTest, CatalogueHasThirteenRowsInOrder)
{
    QStringList names;
    for (const DevCaches::Row& row : DevCaches::catalogue())
        names << row.name;
    EXPECT_EQ(names.size(), 13);
    EXPECT_EQ(names.first(), QStringLiteral("npm"));
    EXPECT_EQ(names.last(), QStringLiteral("Hugging Face"));
}

TEST_F(DevCachesTest, BothColumnsEachPathOnceFilesIgnored)
{
    // XDG_CACHE_HOME is pointed at home/xdg-cache, so each tool's second location is found there.
    const QString xdg = home.createDir(QStringLiteral("xdg-cache"));
    qputenv("XDG_CACHE_HOME", xdg.toUtf8());
    home.createDir(QStringLiteral("Library/Caches/pip"));
    home.createDir(QStringLiteral("xdg-cache/pip"));
    home.createDir(QStringLiteral(".cache/composer"));
    home.createDir(QStringLiteral("xdg-cache/composer"));
    home.createDir(QStringLiteral(".local/share/pnpm/store"));
    // npm is left out because its cache path is a file.
    home.createFile(QStringLiteral(".npm/_cacache")); // a file, not a cache folder
    home.createDir(QStringLiteral(".m2/repository"));
    home.createDir(QStringLiteral("xdg-cache/huggingface"));
    home.createDir(QStringLiteral("real-cargo"));
    home.createDir(QStringLiteral(".cargo/registry"));
    // The Cargo cache is a link, but it stays inside the home folder, so it is listed.
    home.createSymlink(home.path(QStringLiteral("real-cargo")), QStringLiteral(".cargo/registry/cache"));

    QStringList listed;
    for (const DevEntry& entry : DevCaches::entries())
        listed << entry.title + u' ' + entry.subtitle + (entry.selected ? QStringLiteral(" +") : QString()) +
                      (entry.badge ? QStringLiteral(" [") + *entry.badge + u']' : QString());
    // The variable is cleared before the checks, so later tests no longer see this folder.
    qunsetenv("XDG_CACHE_HOME");
    // Rows come in catalogue order and, within a row, the first location before the second. Maven
    // and Hugging Face carry badges and stay unticked.
    EXPECT_EQ(listed, (QStringList{
                          QStringLiteral("pnpm ~/.local/share/pnpm/store +"),
                          QStringLiteral("pip ~/Library/Caches/pip +"),
                          QStringLiteral("pip ~/xdg-cache/pip +"),
                          QStringLiteral("Maven ~/.m2/repository [Review]"),
                          QStringLiteral("Cargo ~/.cargo/registry/cache +"),
                          QStringLiteral("Composer ~/.cache/composer +"),
                          QStringLiteral("Composer ~/xdg-cache/composer +"),
                          QStringLiteral("Hugging Face ~/xdg-cache/huggingface [Re-downloads models]"),
                      }));
}

TEST_F(DevCachesTest, CacheLinkedOutOfTheHomeIsNotOffered)
{
    TestDir outside;
    outside.createDir(QStringLiteral("npm"));
    home.createDir(QStringLiteral(".npm"));
    // The npm cache and the whole ~/.cache link out of the home folder, so huggingface, reached
    // through ~/.cache, is not offered either.
    home.createSymlink(outside.path(QStringLiteral("npm")), QStringLiteral(".npm/_cacache"));
    home.createSymlink(outside.path(), QStringLiteral(".cache"));
    outside.createDir(QStringLiteral("huggingface"));
    EXPECT_TRUE(DevCaches::entries().isEmpty());
}

// Here the second location leads to the same ~/.cache folder as the first, and each folder is
// listed once.
TEST_F(DevCachesTest, SameFolderThroughBothColumnsTakenOnce)
{
    home.createDir(QStringLiteral(".cache/composer"));
    home.createDir(QStringLiteral(".cache/huggingface"));
    QStringList listed;
    for (const DevEntry& entry : DevCaches::entries())
        listed << entry.title;
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Composer"), QStringLiteral("Hugging Face")}));
}

} // namespace
