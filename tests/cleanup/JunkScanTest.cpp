#include "CleanupFixture.h"

#include "platform/Paths.h"
#include "platform/Trash.h"
#include "removal/Exclusions.h"
#include "util/FS.h"

#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using JunkScanTest = HomeTest;

TEST(JunkTableTest, HoldsTheEightCategoriesInScanOrder)
{
    struct Row
    {
        QString id, title, detail, icon;
        Safety safety;
        bool permanent;
        QStringList roots;
        std::optional<QSet<QString>> extensions;
    };
    const QList<Row> rows = {
        {"caches", "App Cache Files", "Temporary data apps rebuild automatically", "internaldrive", Safety::safe,
         false, {"~/Library/Caches"}, std::nullopt},
        {"logs", "Log Files", "Old diagnostic and crash logs", "doc.text", Safety::safe, false,
         {"~/Library/Logs"}, std::nullopt},
        {"xcode", "Xcode Junk", "Derived data, device support files and simulator caches", "hammer", Safety::safe,
         false,
         {"~/Library/Developer/Xcode/DerivedData", "~/Library/Developer/Xcode/iOS DeviceSupport",
          "~/Library/Developer/Xcode/watchOS DeviceSupport", "~/Library/Developer/CoreSimulator/Caches"},
         std::nullopt},
        {"mail", "Mail Attachments", "Local copies of attachments you opened in Mail", "paperclip", Safety::safe,
         false, {"~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads"}, std::nullopt},
        {"dev", "Developer Caches", "npm, Gradle, CocoaPods and other package caches", "shippingbox",
         Safety::review, false,
         {"~/.npm/_cacache", "~/.gradle/caches", "~/Library/Caches/CocoaPods"}, std::nullopt},
        {"installers", "Old Installers", "Disk images and packages in your Downloads folder", "opticaldiscdrive",
         Safety::review, false, {"~/Downloads"}, QSet<QString>({"dmg", "pkg", "mpkg", "xip", "iso"})},
        {"backups", "iPhone & iPad Backups", "Local device backups — check before removing", "iphone",
         Safety::review, false, {"~/Library/Application Support/MobileSync/Backup"}, std::nullopt},
        {"trash", "Trash", "Items already in your Trash", "trash", Safety::safe, true, {"~/.Trash"},
         std::nullopt},
    };

    const QList<JunkSpec>& specs = JunkTable::specs();
    ASSERT_EQ(specs.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const JunkSpec& spec = specs[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(spec.id, row.id);
        EXPECT_EQ(spec.title, row.title);
        EXPECT_EQ(spec.detail, row.detail);
        EXPECT_EQ(spec.icon, row.icon);
        EXPECT_EQ(spec.safety, row.safety);
        EXPECT_EQ(spec.permanent, row.permanent);
        EXPECT_EQ(spec.roots, row.roots);
        EXPECT_EQ(spec.extensions, row.extensions);
        EXPECT_EQ(spec.skip, row.id == "caches" ? JunkTable::cacheSkip() : QSet<QString>());
    }
}

TEST(JunkTableTest, CacheSkipHoldsTheTwelveNamesAndOurOwnIdentifier)
{
    EXPECT_EQ(JunkTable::cacheSkip(),
              QSet<QString>({"com.apple.nsurlsessiond", "CloudKit", "com.apple.bird", "com.apple.Safari.SafeBrowsing",
                             "com.apple.HomeKit", "FamilyCircle", "com.apple.containermanagerd",
                             "com.apple.ap.adprivacyd", "com.apple.homed", "com.apple.akd",
                             "com.apple.amsengagementd", Paths::ownBundleID()}));
}

TEST_F(JunkScanTest, OffersTopLevelEntriesWithTheirAllocatedSizeLargestFirst)
{
    home.createFile("Library/Logs/small.log", 10);
    home.createFile("Library/Logs/app/deep/big.log", 100000);
    home.createFile("Library/Logs/app/other.log", 5000);

    const JunkCategory logs = JunkScan::scan(specWithId("logs"));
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

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("caches")).items), QStringList({".hidden"}));
    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("trash")).items), QStringList({".secret"}));
    EXPECT_TRUE(JunkScan::scan(specWithId("installers")).items.isEmpty());
}

TEST_F(JunkScanTest, InstallersAreChosenByExtensionWhateverItsCase)
{
    for (const char* name : {"Setup.DMG", "tool.pkg", "os.iso", "notes.txt", "README", ".dmg", "archive.dmg.zip"})
        home.createFile(QStringLiteral("Downloads/") + name, 100);

    const JunkCategory installers = JunkScan::scan(specWithId("installers"));
    QStringList names = fileNames(installers.items);
    names.sort();
    EXPECT_EQ(names, QStringList({"Setup.DMG", "os.iso", "tool.pkg"}));
    EXPECT_FALSE(installers.items[0].selected); // a review category
}

TEST_F(JunkScanTest, CacheSkipNamesMatchExactly)
{
    home.createFile("Library/Caches/CloudKit/db", 100);
    home.createFile("Library/Caches/cloudkit/db", 100);
    home.createFile("Library/Caches/" + Paths::ownBundleID() + "/db", 100);
    home.createFile("Library/Logs/CloudKit/db", 100); // only the caches category skips it

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("caches")).items), QStringList({"cloudkit"}));
    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("logs")).items), QStringList({"CloudKit"}));
}

// "bad\xff" is no valid UTF-8 and reads back as "bad" and U+FFFD, which is also
// how the file "bad\xEF\xBF\xBD" reads: only the latter may be offered, measured
// and removed by that text.
TEST_F(JunkScanTest, NamesThatDoNotSurviveDecodingAreNotOffered)
{
    const QByteArray logs = QFile::encodeName(home.createDir("Library/Logs"));
    const auto writeRaw = [](const QByteArray& path, qint64 bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray content(bytes, 'x');
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    };
    const QByteArray unfaithful = logs + "/bad\xff";
    // The temporary folder cannot remove a name that it cannot decode itself.
    const auto cleanUp = qScopeGuard([&] { ::unlink(unfaithful.constData()); });
    writeRaw(unfaithful, 200000);
    writeRaw(logs + "/bad\xEF\xBF\xBD", 100);

    const JunkCategory category = JunkScan::scan(specWithId("logs"));
    ASSERT_EQ(category.items.size(), 1);
    EXPECT_EQ(QFile::encodeName(category.items[0].url.toLocalFile()), logs + "/bad\xEF\xBF\xBD");
    EXPECT_EQ(category.items[0].size, TestDir::blocksOf(QFile::decodeName(logs + "/bad\xEF\xBF\xBD")));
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

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("logs")).items), QStringList({"kept.log"}));
}

TEST_F(JunkScanTest, LeavesOutWhatIsNeverToBeTouched)
{
    home.createFile("Library/Logs/kept.log", 100);
    home.createFile("Library/Logs/excluded.log", 100);
    home.createFile("Library/Logs/inside/excluded-folder/a.log", 100);
    home.createFile("Library/Logs/holder/keep-me/b.log", 100);
    Exclusions::add(home.path("Library/Logs/excluded.log"));
    Exclusions::add(home.path("Library/Logs/inside"));
    Exclusions::add(home.path("Library/Logs/holder/keep-me"));

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId("logs")).items), QStringList({"kept.log"}));
}

TEST_F(JunkScanTest, EqualSizesKeepRootThenListingOrder)
{
    for (const char* name : {"c", "a", "e", "b", "d"})
        home.createFile(QStringLiteral("Library/Caches/CocoaPods/") + name, 100);
    home.createFile(".npm/_cacache/first", 100);
    home.createFile(".gradle/caches/second", 100);
    home.createFile("Library/Caches/CocoaPods/zbig", 50000);

    QStringList listing;
    for (QDirIterator it(home.path("Library/Caches/CocoaPods"), QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name != "zbig")
            listing.append(name);
    }

    const JunkCategory dev = JunkScan::scan(specWithId("dev"));
    EXPECT_EQ(fileNames(dev.items), QStringList({"zbig", "first", "second"}) + listing);
}

TEST_F(JunkScanTest, AnUnlistableRootGivesTheErrorAndTheOtherRootsStillCount)
{
    home.createFile(".npm/_cacache", 100); // a file where a folder should be
    home.createFile(".cache/pip/wheel", 100);

    const JunkCategory dev = JunkScan::scan(specWithId("dev"));
    EXPECT_EQ(dev.error, QStringLiteral("Needs Full Disk Access to scan this location"));
    EXPECT_EQ(fileNames(dev.items), QStringList({"pip"}));
}

TEST_F(JunkScanTest, MissingRootsAreNoError)
{
    for (const JunkSpec& spec : JunkTable::specs()) {
        const JunkCategory category = JunkScan::scan(spec);
        EXPECT_TRUE(category.items.isEmpty()) << spec.id.toStdString();
        EXPECT_FALSE(category.error) << spec.id.toStdString();
    }
}

TEST_F(JunkScanTest, EveryScanMakesNewItemIds)
{
    home.createFile("Library/Logs/a.log", 100);
    const JunkCategory first = JunkScan::scan(specWithId("logs"));
    const JunkCategory second = JunkScan::scan(specWithId("logs"));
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
