/*
 * Tests JunkTable's fixed list of cleanup categories and its cache skip lists, then JunkScan::scan
 * against a temporary home set up by the HomeTest fixture, here named JunkScanTest. Each scan
 * takes a spec chosen by id, the exclusions from testSettings() and a QThreadPool for the folder
 * walks. It returns a JunkCategory whose items are the top-level entries under the spec's roots,
 * sized by allocated bytes, largest first. Files are laid out with home.createFile, createDir and
 * createSymlink before each scan, and exclusions added to testSettings() apply to the next scan.
 * The last test drives JunkCategory's selection and size helpers directly.
 */
#include "cleanup/CleanupFixture.h"

#include "platform/files/DirWalk.h"
#include "platform/files/Paths.h"
#include "platform/files/Trash.h"
#include "removal/Exclusions.h"
#include "support/TestSettings.h"

#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using JunkScanTest = HomeTest;

// The expected rows mirror every JunkSpec field, and row i must match specs[i], so this also fixes
// the order in which categories are scanned.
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
    // Only "installers" filters by extension and only "trash" is permanent. Dev, installers and
    // backups are review categories and the rest are safe.
    const QList<Row> rows = {
        {QStringLiteral("caches"), QStringLiteral("App Cache Files"), QStringLiteral("Temporary data apps rebuild automatically"), QStringLiteral("internaldrive"), Safety::safe,
         false, {QStringLiteral("~/Library/Caches")}, std::nullopt},
        {QStringLiteral("logs"), QStringLiteral("Log Files"), QStringLiteral("Old diagnostic and crash logs"), QStringLiteral("doc.text"), Safety::safe, false,
         {QStringLiteral("~/Library/Logs")}, std::nullopt},
        {QStringLiteral("xcode"), QStringLiteral("Xcode Junk"), QStringLiteral("Derived data, device support files and simulator caches"), QStringLiteral("hammer"), Safety::safe,
         false,
         {QStringLiteral("~/Library/Developer/Xcode/DerivedData"), QStringLiteral("~/Library/Developer/Xcode/iOS DeviceSupport"),
          QStringLiteral("~/Library/Developer/Xcode/watchOS DeviceSupport"), QStringLiteral("~/Library/Developer/CoreSimulator/Caches")},
         std::nullopt},
        {QStringLiteral("mail"), QStringLiteral("Mail Attachments"), QStringLiteral("Local copies of attachments you opened in Mail"), QStringLiteral("paperclip"), Safety::safe,
         false, {QStringLiteral("~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads")}, std::nullopt},
        {QStringLiteral("dev"), QStringLiteral("Developer Caches"), QStringLiteral("npm, Gradle, CocoaPods and other package caches"), QStringLiteral("shippingbox"),
         Safety::review, false,
         {QStringLiteral("~/.npm/_cacache"), QStringLiteral("~/.gradle/caches"), QStringLiteral("~/Library/Caches/CocoaPods")}, std::nullopt},
        {QStringLiteral("installers"), QStringLiteral("Old Installers"), QStringLiteral("Disk images and packages in your Downloads folder"), QStringLiteral("opticaldiscdrive"),
         Safety::review, false, {QStringLiteral("~/Downloads")}, QSet<QString>({QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("mpkg"), QStringLiteral("xip"), QStringLiteral("iso")})},
        {QStringLiteral("backups"), QStringLiteral("iPhone & iPad Backups"), QStringLiteral("Local device backups — check before removing"), QStringLiteral("iphone"),
         Safety::review, false, {QStringLiteral("~/Library/Application Support/MobileSync/Backup")}, std::nullopt},
        {QStringLiteral("trash"), QStringLiteral("Trash"), QStringLiteral("Items already in your Trash"), QStringLiteral("trash"), Safety::safe, true, {QStringLiteral("~/.Trash")},
         std::nullopt},
    };

    const QList<JunkSpec>& specs = JunkTable::specs();
    // Sizes are asserted first so the indexed loop below cannot read past either list.
    ASSERT_EQ(specs.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const JunkSpec& spec = specs[i];
        const Row& row = rows[i];
        // SCOPED_TRACE tags every failure in this pass with the row's id.
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(spec.id, row.id);
        EXPECT_EQ(spec.title, row.title);
        EXPECT_EQ(spec.detail, row.detail);
        EXPECT_EQ(spec.icon, row.icon);
        EXPECT_EQ(spec.safety, row.safety);
        EXPECT_EQ(spec.permanent, row.permanent);
        EXPECT_EQ(spec.roots, row.roots);
        EXPECT_EQ(spec.extensions, row.extensions);
        // Only the caches category carries a skip set; every other spec must have an empty one.
        EXPECT_EQ(spec.skip, row.id == QStringLiteral("caches") ? JunkTable::cacheSkip() : QSet<QString>());
    }
}

TEST(JunkTableTest, CacheSkipHoldsTheTwelveNamesAndOurOwnIdentifier)
{
    // Paths::ownBundleID() is in the set, so the program's own cache folder is skipped like the
    // fixed names.
    EXPECT_EQ(JunkTable::cacheSkip(),
              QSet<QString>({QStringLiteral("com.apple.nsurlsessiond"), QStringLiteral("CloudKit"), QStringLiteral("com.apple.bird"), QStringLiteral("com.apple.Safari.SafeBrowsing"),
                             QStringLiteral("com.apple.HomeKit"), QStringLiteral("FamilyCircle"), QStringLiteral("com.apple.containermanagerd"),
                             QStringLiteral("com.apple.ap.adprivacyd"), QStringLiteral("com.apple.homed"), QStringLiteral("com.apple.akd"),
                             QStringLiteral("com.apple.amsengagementd"), Paths::ownBundleID()}));
}

TEST(JunkTableTest, TheLinuxCacheSkipMatchesWholeNamesAndTheSoundCacheByItsWholeNameAndItsStart)
{
    struct Case
    {
        QString name;
        bool skipped;
    };
    // Whole names match case-sensitively, so "Dconf" and "dconf2" are kept. The sound cache entry
    // matches its own name or its name followed by a dot and anything, but not
    // "event-sound-cache.tdbx" and not a name with a prefix before it.
    const QList<Case> cases = {
        {QStringLiteral("dconf"), true},
        {QStringLiteral("dconf2"), false},
        {QStringLiteral("Dconf"), false},
        {QStringLiteral("sessions"), true},
        {QStringLiteral("Brimstack"), true},
        {Paths::ownBundleID(), true},
        {QStringLiteral("event-sound-cache.tdb.4f8e2a0c9b7d4e21a3c5f6b7d8e9f0a1.x86_64-pc-linux-gnu"), true},
        {QStringLiteral("event-sound-cache.tdb.x"), true},
        {QStringLiteral("event-sound-cache.tdb"), true},
        {QStringLiteral("event-sound-cache.tdbx"), false},
        {QStringLiteral("my-event-sound-cache.tdb.x"), false},
        {QStringLiteral("mesa_shader_cache"), false},
    };
    // anyMatches takes the whole skip list and one entry name; the streamed name identifies the
    // failing case.
    for (const Case& c : cases)
        EXPECT_EQ(SkipName::anyMatches(JunkTable::linuxCacheSkip(), c.name), c.skipped) << c.name.toStdString();
}

TEST_F(JunkScanTest, OffersTopLevelEntriesWithTheirAllocatedSizeLargestFirst)
{
    // Each test gives scan its own pool, which is destroyed at the end of the test.
    QThreadPool walks;
    home.createFile(QStringLiteral("Library/Logs/small.log"), 10);
    // Deep files count towards their top-level folder: "app" holds 100000 + 5000 bytes, so it
    // sorts before the 10-byte small.log.
    home.createFile(QStringLiteral("Library/Logs/app/deep/big.log"), 100000);
    home.createFile(QStringLiteral("Library/Logs/app/other.log"), 5000);

    const JunkCategory logs = JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks);
    EXPECT_EQ(fileNames(logs.items), QStringList({QStringLiteral("app"), QStringLiteral("small.log")}));
    // A folder item's size is DirWalk's allocated size for the whole folder, not the sum of file
    // lengths.
    EXPECT_EQ(logs.items[0].size, DirWalk::allocatedSize(home.path(QStringLiteral("Library/Logs/app"))));
    EXPECT_EQ(logs.items[0].url, QUrl::fromLocalFile(home.path(QStringLiteral("Library/Logs/app"))));
    // Logs is a safe category, so its items start selected; the installers test shows a review
    // category's items starting unselected.
    EXPECT_TRUE(logs.items[0].selected);
    EXPECT_FALSE(logs.error);
    // A fresh scan leaves no error and the category collapsed.
    EXPECT_FALSE(logs.expanded);
}

TEST_F(JunkScanTest, NeverOffersFinderFilesButOffersOtherHiddenEntries)
{
    QThreadPool walks;
    // .DS_Store and .localized are never offered, while another hidden entry such as ".hidden" is.
    for (const QString& name : {QStringLiteral("Library/Caches/.DS_Store"), QStringLiteral("Library/Caches/.localized"), QStringLiteral("Library/Caches/.hidden/data")})
        home.createFile(name, 100);
    home.createFile(QStringLiteral("Downloads/.DS_Store"), 100);
    const QString trashed = Trash::filesFolder();
    // Trash::filesFolder() is an absolute path inside the home; mid(size + 1) strips the home
    // prefix and its slash, so createFile gets the relative path it expects.
    home.createFile(trashed.mid(home.path().size() + 1) + QStringLiteral("/.secret"), 100);
    home.createFile(trashed.mid(home.path().size() + 1) + QStringLiteral("/.localized"), 100);

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("caches")), testSettings().exclusions, walks).items), QStringList({QStringLiteral(".hidden")}));
    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("trash")), testSettings().exclusions, walks).items), QStringList({QStringLiteral(".secret")}));
    // Downloads holds only a .DS_Store, so the installers scan finds nothing.
    EXPECT_TRUE(JunkScan::scan(specWithId(QStringLiteral("installers")), testSettings().exclusions, walks).items.isEmpty());
}

TEST_F(JunkScanTest, InstallersAreChosenByExtensionWhateverItsCase)
{
    QThreadPool walks;
    // Only the last extension counts, so "archive.dmg.zip" is left out, and the bare name ".dmg"
    // is not taken as an installer either.
    for (const QString& name : {QStringLiteral("Setup.DMG"), QStringLiteral("tool.pkg"), QStringLiteral("os.iso"), QStringLiteral("notes.txt"), QStringLiteral("README"), QStringLiteral(".dmg"), QStringLiteral("archive.dmg.zip")})
        home.createFile(QStringLiteral("Downloads/") + name, 100);

    const JunkCategory installers = JunkScan::scan(specWithId(QStringLiteral("installers")), testSettings().exclusions, walks);
    QStringList names = fileNames(installers.items);
    // All files are the same size, so the names are sorted before comparing instead of relying on
    // scan order.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Setup.DMG"), QStringLiteral("os.iso"), QStringLiteral("tool.pkg")}));
    EXPECT_FALSE(installers.items[0].selected); // a review category
}

TEST_F(JunkScanTest, CacheSkipNamesMatchExactly)
{
    QThreadPool walks;
    home.createFile(QStringLiteral("Library/Caches/CloudKit/db"), 100);
    // On a case-sensitive file system "cloudkit" is a separate folder; it is offered because skip
    // names match exactly.
    home.createFile(QStringLiteral("Library/Caches/cloudkit/db"), 100);
    home.createFile(QStringLiteral("Library/Caches/") + Paths::ownBundleID() + QStringLiteral("/db"), 100);
    home.createFile(QStringLiteral("Library/Logs/CloudKit/db"), 100); // only the caches category skips it

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("caches")), testSettings().exclusions, walks).items), QStringList({QStringLiteral("cloudkit")}));
    // The logs spec has no skip set, so its CloudKit folder is offered.
    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks).items), QStringList({QStringLiteral("CloudKit")}));
}

// "bad\xff" is no valid UTF-8 and reads back as "bad" and U+FFFD, which is also
// how the file "bad\xEF\xBF\xBD" reads: only the latter may be offered, measured
// and removed by that text.
TEST_F(JunkScanTest, NamesThatDoNotSurviveDecodingAreNotOffered)
{
    QThreadPool walks;
    // encodeName gives the path as raw bytes, so undecodable bytes can be appended below.
    const QByteArray logs = QFile::encodeName(home.createDir(QStringLiteral("Library/Logs")));
    const auto writeRaw = [](const QByteArray& path, qint64 bytes) {
        // POSIX open on the raw bytes is used because a QString path cannot hold a name that is
        // not valid UTF-8.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray content(bytes, 'x');
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    };
    // This file holds 200000 bytes, so if it were offered it would come first and the checks below
    // would fail.
    const QByteArray unfaithful = logs + "/bad\xff";
    // The temporary folder cannot remove a name that it cannot decode itself.
    const auto cleanUp = qScopeGuard([&] { ::unlink(unfaithful.constData()); });
    writeRaw(unfaithful, 200000);
    writeRaw(logs + "/bad\xEF\xBF\xBD", 100);

    const JunkCategory category = JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks);
    // Only the name that decodes and encodes back to the same bytes is offered.
    ASSERT_EQ(category.items.size(), 1);
    EXPECT_EQ(QFile::encodeName(category.items[0].url.toLocalFile()), logs + "/bad\xEF\xBF\xBD");
    // The size must be that of the 100-byte file, so the undecodable file's blocks were not
    // measured under the shared decoded name.
    EXPECT_EQ(category.items[0].size, TestDir::blocksOf(QFile::decodeName(logs + "/bad\xEF\xBF\xBD")));
}

TEST_F(JunkScanTest, DropsEmptyEntriesAndLinks)
{
    QThreadPool walks;
    home.createFile(QStringLiteral("Library/Logs/kept.log"), 100);
    // A zero-length file, an empty folder and a folder holding only empty files all have no
    // allocated size and are dropped.
    home.createFile(QStringLiteral("Library/Logs/empty.log"), 0);
    home.createDir(QStringLiteral("Library/Logs/empty-folder"));
    home.createFile(QStringLiteral("Library/Logs/folder-of-empties/a"), 0);
    const QString big = home.createFile(QStringLiteral("elsewhere/big"), 100000);
    // Links are dropped even when their target is large, so scan neither follows nor measures
    // them.
    home.createSymlink(big, QStringLiteral("Library/Logs/link-to-file"));
    home.createSymlink(home.path(QStringLiteral("elsewhere")), QStringLiteral("Library/Logs/link-to-folder"));

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks).items), QStringList({QStringLiteral("kept.log")}));
}

// A package cache (or any root) linked out of the home folder offers nothing: its
// entries are not the user's junk. One linked within the home folder still counts.
TEST_F(JunkScanTest, RootsLinkedOutOfTheHomeOfferNothing)
{
    QThreadPool walks;
    TestDir outside;
    outside.createFile(QStringLiteral("registry/crate.tar"), 100000);
    outside.createFile(QStringLiteral("logs/old.log"), 100000);
    home.createDir(QStringLiteral(".cargo/registry"));
    // This root is reached through a link that leaves the home, so nothing under it may be
    // offered.
    home.createSymlink(outside.path(QStringLiteral("registry")), QStringLiteral(".cargo/registry/cache"));
    home.createDir(QStringLiteral("Library"));
    // The logs root itself is a link out of the home, so the logs category must come back empty.
    home.createSymlink(outside.path(QStringLiteral("logs")), QStringLiteral("Library/Logs"));
    home.createFile(QStringLiteral("npm-cache/index"), 100);
    home.createDir(QStringLiteral(".npm"));
    // This link stays inside the home, so the npm root is followed and its target's entries are
    // offered.
    home.createSymlink(home.path(QStringLiteral("npm-cache")), QStringLiteral(".npm/_cacache"));

    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("dev")), testSettings().exclusions, walks).items), QStringList{QStringLiteral("index")});
    const JunkCategory logs = JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks);
    EXPECT_TRUE(logs.items.isEmpty());
    // Skipping a root that leads out of the home is not reported as an error.
    EXPECT_FALSE(logs.error);
}

TEST_F(JunkScanTest, LeavesOutWhatIsNeverToBeTouched)
{
    QThreadPool walks;
    home.createFile(QStringLiteral("Library/Logs/kept.log"), 100);
    home.createFile(QStringLiteral("Library/Logs/excluded.log"), 100);
    home.createFile(QStringLiteral("Library/Logs/inside/excluded-folder/a.log"), 100);
    home.createFile(QStringLiteral("Library/Logs/holder/keep-me/b.log"), 100);
    // The exclusions cover a file, a whole top-level folder and a folder nested one level inside
    // "holder".
    testSettings().exclusions.add(home.path(QStringLiteral("Library/Logs/excluded.log")));
    testSettings().exclusions.add(home.path(QStringLiteral("Library/Logs/inside")));
    testSettings().exclusions.add(home.path(QStringLiteral("Library/Logs/holder/keep-me")));

    // "holder", which contains an excluded folder, is not offered either.
    EXPECT_EQ(fileNames(JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks).items), QStringList({QStringLiteral("kept.log")}));
}

TEST_F(JunkScanTest, EqualSizesKeepRootThenListingOrder)
{
    QThreadPool walks;
    // Five equal-size files are created in scrambled order within one root.
    for (const QString& name : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("b"), QStringLiteral("d")})
        home.createFile(QStringLiteral("Library/Caches/CocoaPods/") + name, 100);
    home.createFile(QStringLiteral(".npm/_cacache/first"), 100);
    home.createFile(QStringLiteral(".gradle/caches/second"), 100);
    // zbig is larger than everything else, so it comes first whatever root it is in.
    home.createFile(QStringLiteral("Library/Caches/CocoaPods/zbig"), 50000);

    QStringList listing;
    // QDirIterator's order is recorded because the directory listing order is not alphabetical and
    // the scan is expected to keep it.
    for (QDirIterator it(home.path(QStringLiteral("Library/Caches/CocoaPods")), QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name != QStringLiteral("zbig"))
            listing.append(name);
    }

    const JunkCategory dev = JunkScan::scan(specWithId(QStringLiteral("dev")), testSettings().exclusions, walks);
    // Equal sizes keep the spec's root order (npm "first", then gradle "second") and, within a
    // root, the listing order. The sort therefore keeps the earlier order of equal items.
    EXPECT_EQ(fileNames(dev.items), QStringList({QStringLiteral("zbig"), QStringLiteral("first"), QStringLiteral("second")}) + listing);
}

TEST_F(JunkScanTest, AnUnlistableRootGivesTheErrorAndTheOtherRootsStillCount)
{
    QThreadPool walks;
    // A regular file where a root folder is expected cannot be listed and sets the category's
    // error text.
    home.createFile(QStringLiteral(".npm/_cacache"), 100); // a file where a folder should be
    home.createFile(QStringLiteral(".cache/pip/wheel"), 100);

    const JunkCategory dev = JunkScan::scan(specWithId(QStringLiteral("dev")), testSettings().exclusions, walks);
    EXPECT_EQ(dev.error, QStringLiteral("Needs read access to scan this location"));
    // The pip entry under another root is still offered despite the error.
    EXPECT_EQ(fileNames(dev.items), QStringList({QStringLiteral("pip")}));
}

TEST_F(JunkScanTest, MissingRootsAreNoError)
{
    QThreadPool walks;
    // With an empty home, no root exists, so every category must be empty with no error set.
    for (const JunkSpec& spec : JunkTable::specs()) {
        const JunkCategory category = JunkScan::scan(spec, testSettings().exclusions, walks);
        EXPECT_TRUE(category.items.isEmpty()) << spec.id.toStdString();
        EXPECT_FALSE(category.error) << spec.id.toStdString();
    }
}

TEST_F(JunkScanTest, EveryScanMakesNewItemIds)
{
    QThreadPool walks;
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    const JunkCategory first = JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks);
    const JunkCategory second = JunkScan::scan(specWithId(QStringLiteral("logs")), testSettings().exclusions, walks);
    ASSERT_EQ(first.items.size(), 1);
    ASSERT_EQ(second.items.size(), 1);
    // Ids are made fresh on every scan, so they cannot match items from one scan to the next.
    EXPECT_NE(first.items[0].id, second.items[0].id);
    EXPECT_FALSE(first.items[0].id.isNull());
}

TEST(JunkCategoryTest, SomeSelectedMeansMixed)
{
    JunkCategory category;
    EXPECT_FALSE(category.someSelected());
    // Items are built by position as id, url, size and selected.
    category.items = {{QUuid::createUuid(), {}, 1, true}, {QUuid::createUuid(), {}, 2, true}};
    // someSelected is false both when none and when all are selected; only a mix makes it true.
    EXPECT_FALSE(category.someSelected());
    EXPECT_TRUE(category.allSelected());
    category.items[1].selected = false;
    EXPECT_TRUE(category.someSelected());
    category.items[0].selected = false;
    EXPECT_FALSE(category.someSelected());
    // totalSize adds 1 and 2 whatever is selected, while selectedSize counts only selected items,
    // giving 0 here.
    EXPECT_EQ(category.totalSize(), 3);
    EXPECT_EQ(category.selectedSize(), 0);
}

} // namespace
