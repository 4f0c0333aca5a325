#include "CleanupFixture.h"

#include "platform/Trash.h"
#include "uninstaller/UninstallerModel.h"
#include "util/FS.h"

#include <QDirIterator>

namespace {

using JunkScanTest = HomeTest;

TEST(JunkTableTest, HoldsTheEightCategoriesInScanOrder)
{
    QStringList ids;
    QStringList safe;
    QStringList permanent;
    for (const JunkSpec& spec : CleanupModel::specs()) {
        ids.append(spec.id);
        if (spec.safety == Safety::safe)
            safe.append(spec.id);
        if (spec.permanent)
            permanent.append(spec.id);
    }
    EXPECT_EQ(ids, QStringList({"caches", "logs", "xcode", "mail", "dev", "installers", "backups", "trash"}));
    EXPECT_EQ(safe, QStringList({"caches", "logs", "xcode", "mail", "trash"}));
    EXPECT_EQ(permanent, QStringList({"trash"}));
    EXPECT_EQ(specWithId("dev").roots, QStringList({"~/.npm/_cacache", "~/.gradle/caches",
                                                    "~/Library/Caches/CocoaPods", "~/.cache"}));
    EXPECT_EQ(specWithId("installers").extensions, QSet<QString>({"dmg", "pkg", "mpkg", "xip", "iso"}));
    EXPECT_EQ(specWithId("caches").skip, CleanupModel::cacheSkip());
    EXPECT_TRUE(specWithId("logs").skip.isEmpty());
    EXPECT_FALSE(specWithId("logs").extensions);
    EXPECT_EQ(CleanupModel::cacheSkip().size(), 12);
    EXPECT_TRUE(CleanupModel::cacheSkip().contains(UninstallerModel::ownBundleID()));
}

TEST_F(JunkScanTest, OffersTopLevelEntriesWithTheirAllocatedSizeLargestFirst)
{
    home.createFile("Library/Logs/small.log", 10);
    home.createFile("Library/Logs/app/deep/big.log", 100000);
    home.createFile("Library/Logs/app/other.log", 5000);

    const JunkCategory logs = CleanupModel::scan(specWithId("logs"));
    EXPECT_EQ(fileNames(logs.items), QStringList({"app", "small.log"}));
    EXPECT_EQ(logs.items[0].size, FS::allocatedSize(home.path("Library/Logs/app")));
    EXPECT_EQ(logs.items[0].url, QUrl::fromLocalFile(home.path("Library/Logs/app")));
    EXPECT_TRUE(logs.items[0].selected);
    EXPECT_FALSE(logs.error);
    EXPECT_FALSE(logs.expanded);
}

TEST_F(JunkScanTest, NeverOffersFinderFilesButOffersOtherHiddenEntries)
{
    for (const char* name : {"Library/Caches/.DS_Store", "Library/Caches/.localized", "Library/Caches/.hidden/data"})
        home.createFile(name, 100);
    home.createFile("Downloads/.DS_Store", 100);
    const QString trashed = Trash::filesFolder();
    home.createFile(trashed.mid(home.path().size() + 1) + "/.secret", 100);
    home.createFile(trashed.mid(home.path().size() + 1) + "/.localized", 100);

    EXPECT_EQ(fileNames(CleanupModel::scan(specWithId("caches")).items), QStringList({".hidden"}));
    EXPECT_EQ(fileNames(CleanupModel::scan(specWithId("trash")).items), QStringList({".secret"}));
    EXPECT_TRUE(CleanupModel::scan(specWithId("installers")).items.isEmpty());
}

TEST_F(JunkScanTest, InstallersAreChosenByExtensionWhateverItsCase)
{
    for (const char* name : {"Setup.DMG", "tool.pkg", "os.iso", "notes.txt", "README", ".dmg", "archive.dmg.zip"})
        home.createFile(QStringLiteral("Downloads/") + name, 100);

    const JunkCategory installers = CleanupModel::scan(specWithId("installers"));
    QStringList names = fileNames(installers.items);
    names.sort();
    EXPECT_EQ(names, QStringList({"Setup.DMG", "os.iso", "tool.pkg"}));
    EXPECT_FALSE(installers.items[0].selected); // a review category
}

TEST_F(JunkScanTest, CacheSkipNamesMatchExactly)
{
    home.createFile("Library/Caches/CloudKit/db", 100);
    home.createFile("Library/Caches/cloudkit/db", 100);
    home.createFile("Library/Caches/" + UninstallerModel::ownBundleID() + "/db", 100);
    home.createFile("Library/Logs/CloudKit/db", 100); // only the caches category skips it

    EXPECT_EQ(fileNames(CleanupModel::scan(specWithId("caches")).items), QStringList({"cloudkit"}));
    EXPECT_EQ(fileNames(CleanupModel::scan(specWithId("logs")).items), QStringList({"CloudKit"}));
}

TEST_F(JunkScanTest, DropsEmptyEntriesAndLinks)
{
    home.createFile("Library/Logs/kept.log", 100);
    home.createFile("Library/Logs/empty.log", 0);
    home.createDir("Library/Logs/empty-folder");
    home.createFile("Library/Logs/folder-of-empties/a", 0);
    const QString big = home.createFile("elsewhere/big", 100000);
    home.createSymlink(big, "Library/Logs/link-to-file");
    home.createSymlink(home.path("elsewhere"), "Library/Logs/link-to-folder");

    EXPECT_EQ(fileNames(CleanupModel::scan(specWithId("logs")).items), QStringList({"kept.log"}));
}

TEST_F(JunkScanTest, EqualSizesKeepRootThenListingOrder)
{
    for (const char* name : {"c", "a", "e", "b", "d"})
        home.createFile(QStringLiteral(".cache/") + name, 100);
    home.createFile(".npm/_cacache/first", 100);
    home.createFile(".gradle/caches/second", 100);
    home.createFile(".cache/zbig", 50000);

    QStringList listing;
    for (QDirIterator it(home.path(".cache"), QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name != "zbig")
            listing.append(name);
    }

    const JunkCategory dev = CleanupModel::scan(specWithId("dev"));
    EXPECT_EQ(fileNames(dev.items), QStringList({"zbig", "first", "second"}) + listing);
}

TEST_F(JunkScanTest, AnUnlistableRootGivesTheErrorAndTheOtherRootsStillCount)
{
    home.createFile(".npm/_cacache", 100); // a file where a folder should be
    home.createFile(".cache/pip/wheel", 100);

    const JunkCategory dev = CleanupModel::scan(specWithId("dev"));
    EXPECT_EQ(dev.error, QStringLiteral("Needs Full Disk Access to scan this location"));
    EXPECT_EQ(fileNames(dev.items), QStringList({"pip"}));
}

TEST_F(JunkScanTest, MissingRootsAreNoError)
{
    for (const JunkSpec& spec : CleanupModel::specs()) {
        const JunkCategory category = CleanupModel::scan(spec);
        EXPECT_TRUE(category.items.isEmpty()) << spec.id.toStdString();
        EXPECT_FALSE(category.error) << spec.id.toStdString();
    }
}

TEST_F(JunkScanTest, EveryScanMakesNewItemIds)
{
    home.createFile("Library/Logs/a.log", 100);
    const JunkCategory first = CleanupModel::scan(specWithId("logs"));
    const JunkCategory second = CleanupModel::scan(specWithId("logs"));
    ASSERT_EQ(first.items.size(), 1);
    ASSERT_EQ(second.items.size(), 1);
    EXPECT_NE(first.items[0].id, second.items[0].id);
    EXPECT_FALSE(first.items[0].id.isNull());
}

TEST(JunkCategoryTest, SomeSelectedMeansMixed)
{
    JunkCategory category;
    EXPECT_FALSE(category.someSelected());
    category.items = {{QUuid::createUuid(), {}, 1, true}, {QUuid::createUuid(), {}, 2, true}};
    EXPECT_FALSE(category.someSelected());
    EXPECT_TRUE(category.allSelected());
    category.items[1].selected = false;
    EXPECT_TRUE(category.someSelected());
    category.items[0].selected = false;
    EXPECT_FALSE(category.someSelected());
    EXPECT_EQ(category.totalSize(), 3);
    EXPECT_EQ(category.selectedSize(), 0);
}

} // namespace
