/*
 * Runs the real junk-scan, cleanup and large-file models over a temporary home laid out like a
 * Linux desktop's, and checks what each one offers. LinuxHomeTest fills the home with cache, log,
 * developer and installer files, plus a localized download folder named in user-dirs.dirs.
 * LinuxLogsTest points the XDG cache and state variables into the home. It can fake processes in a
 * SystemRoot /proc or start real processes that hold files open. Log cases check that a file held
 * open, whether found by lease or by the process list, is left out and counted in leftInUse. The
 * end-to-end case runs the scan and the removal in an unprivileged child.
 */
#include "cleanup/CleanupFixture.h"

#include "largefiles/LargeFile.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/files/Trash.h"
#include "removal/OrdinaryPass.h"
#include "util/FileKind.h"
#include "support/Forked.h"
#include "support/HoldingProcess.h"
#include "support/SystemRoot.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <list>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A Linux home as a desktop keeps it, scanned by the real models.
class LinuxHomeTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // The category test is keyed to these paths. .cache/pip, .cache/yarn and the cargo
        // registry come out under dev. .cache/sessions, the app's own cache folder, .local/state
        // and Downloads/notes.txt appear in none of the categories checked.
        for (const char* file : {".cache/thumbnailer-app/db", ".cache/pip/wheels/w.whl", ".cache/yarn/v6/pkg",
                                 ".cache/sessions/state", ".cache/Brimstack/Brimstack/qml",
                                 ".local/share/xorg/Xorg.0.log", ".local/state/app/history",
                                 ".cargo/registry/cache/index.crates.io/serde.crate",
                                 "Downloads/old.DMG", "Downloads/notes.txt"})
            home.createFile(QString::fromUtf8(file), 5000);
        // The user-dirs file names the download folder that the next lines fill. The installers
        // category must therefore find them there, while old.DMG in plain Downloads is still
        // expected as well.
        home.createFile(u".config/user-dirs.dirs"_s,
                        QByteArray("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9" "chargements\"\n"));
        for (const QString& name : linuxInstallers())
            home.createFile(u"Téléchargements/"_s + name, 5000);
        home.createFile(u"Téléchargements/readme.md"_s, 5000);
    }

    // Static, so the files written in SetUp and the expected installers list come from one place.
    static QStringList linuxInstallers()
    {
        return {u"tool.deb"_s, u"App.AppImage"_s, u"setup.run"_s, u"app.snap"_s, u"app.flatpakref"_s,
                u"bundle.flatpak"_s, u"pkg.rpm"_s};
    }

    // Scans one category by id, with a fresh thread pool for its walks, and returns the item file
    // names sorted so that comparisons ignore scan order.
    QStringList namesOf(const QString& id) const
    {
        QThreadPool walks;
        QStringList names = fileNames(JunkScan::scan(specWithId(id), testSettings().exclusions, walks).items);
        names.sort();
        return names;
    }

    // Creates the file, then uses fallocate to give it `bytes` of length and allocated space
    // without writing data, so it passes size checks cheaply.
    void reserve(const QString& relative, qint64 bytes)
    {
        const QString path = home.createFile(relative);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        ASSERT_EQ(::fallocate(fd, 0, 0, bytes), 0);
        ::close(fd);
    }

    // Lives as long as the test, so /proc entries and mountinfo written into it are there when the
    // models scan.
    SystemRoot sysroot;
};

TEST_F(LinuxHomeTest, EachCategoryReadsItsLinuxPlaces)
{
    EXPECT_EQ(namesOf(u"caches"_s), QStringList({u"thumbnailer-app"_s}));
    EXPECT_EQ(namesOf(u"logs"_s), QStringList({u"Xorg.0.log"_s}));
    EXPECT_EQ(namesOf(u"dev"_s), QStringList({u"index.crates.io"_s, u"pip"_s, u"yarn"_s}));
    // old.DMG counts alongside the Linux package formats, while readme.md in the same folders does
    // not.
    QStringList installers = linuxInstallers() + QStringList{u"old.DMG"_s};
    installers.sort();
    EXPECT_EQ(namesOf(u"installers"_s), installers);
    // Categories that have no places in this home must come back empty.
    for (const char* id : {"xcode", "mail", "backups", "trash"})
        EXPECT_TRUE(namesOf(QString::fromUtf8(id)).isEmpty()) << id;
}

// A file system that keeps no leases: the process list answers.
FileLease::Answer noLeases(const QByteArray&)
{
    return FileLease::Answer::refused;
}

// A home whose cache and state folders the XDG variables name, and whose processes a
// /proc of the test's own making tells where the kernel keeps no leases.
class LinuxLogsTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // Set after the base SetUp so the paths lie inside the fresh home. cache/ and state/ below
        // it then act as the XDG folders for the scans.
        qputenv("XDG_CACHE_HOME", home.path(u"cache"_s).toUtf8());
        qputenv("XDG_STATE_HOME", home.path(u"state"_s).toUtf8());
    }

    void TearDown() override
    {
        // Unset, so later tests see both variables absent again.
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("XDG_STATE_HOME");
    }

    // A process of the test holding the file at `relative` (of the home) open.
    void hold(const QString& relative)
    {
        holders.push_back(HoldingProcess::holding(home.path(relative)));
        // A holder that failed to start is reported here with its path, so a held case is not
        // misread as a scan result.
        ASSERT_TRUE(holders.back().started()) << relative.toStdString();
    }

    // A process of the user holding the file at `relative` open, as the /proc of the
    // fixture tells it.
    void holdInProc(const QString& relative)
    {
        // The link target is the canonical path, as the kernel's fd links give it, so a home
        // reached through a symlink still matches the scanned path.
        const QString real = QFileInfo(home.path(relative)).canonicalFilePath();
        ASSERT_FALSE(real.isEmpty());
        // Each call adds two numbered fd links to process 4242: one to the file and one to a
        // socket that the reader must skip. With descriptors starting at 2, the first call writes
        // fd/3 and fd/4.
        sysroot.createSymlink(real, u"proc/4242/fd/"_s + QString::number(++descriptors));
        sysroot.createSymlink(u"socket:[77]"_s, u"proc/4242/fd/"_s + QString::number(++descriptors));
    }

    // A process of user `uid` whose descriptors cannot be read, standing as `state`
    // says (S running, Z a zombie).
    void hideProcess(int pid, uint uid, char state = 'S')
    {
        const QString folder = u"proc/"_s + QString::number(pid);
        // A plain file takes the place of the fd folder, so reading the process's descriptors
        // fails.
        sysroot.createFile(folder + u"/fd"_s, 0); // no folder: it cannot be listed
        const QByteArray id = QByteArray::number(uid);
        // The four Uid fields all repeat uid, so every id of the process names the same user.
        sysroot.createFile(folder + u"/status"_s,
                           "Name:\tagent\nUid:\t" + id + '\t' + id + '\t' + id + '\t' + id + "\nGid:\t0\t0\t0\t0\n");
        // The third field of stat is the state letter. That is how a zombie is told apart from a
        // running process.
        sysroot.createFile(folder + u"/stat"_s,
                           QByteArray::number(pid) + " (agent) " + state + " 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0\n");
    }

    // Taking the lease asker as a parameter lets a test swap the kernel check for noLeases. The
    // default asks through FileLease::ask.
    JunkCategory scanned(const QString& id, FileLease::Asker lease = FileLease::ask) const
    {
        QThreadPool walks;
        return JunkScan::scan(specWithId(id), testSettings().exclusions, walks, {}, lease);
    }

    // Returns the offered items' paths relative to the home, in scan order. Callers sort them or
    // use contains.
    QStringList offered(const QString& id, FileLease::Asker lease = FileLease::ask) const
    {
        QStringList paths;
        for (const JunkItem& item : scanned(id, lease).items)
            paths.append(relative(item.url));
        return paths;
    }

    QString relative(const QUrl& url) const { return QDir(home.path()).relativeFilePath(url.toLocalFile()); }

    SystemRoot sysroot;
    // A std::list keeps each HoldingProcess in place as more are added, and the processes keep
    // holding their files until the fixture ends.
    std::list<HoldingProcess> holders;
    // Starts at 2, so the first link written is fd/3, after the three standard descriptors.
    int descriptors = 2;
};

TEST_F(LinuxLogsTest, SessionAndStateLogsAndTheOldThumbnailsFolderAreOfferedAndNothingElseOfThem)
{
    struct Case
    {
        const char* path;     // below the home; a folder when it ends with "/"
        const char* category; // where it would be offered
        bool offered;
    };
    const Case cases[] = {
        {".xsession-errors", "logs", true},                 // no process holds it
        {".xsession-errors.old", "logs", true},
        {"state/app/logs/", "logs", true},                  // one item, not entered
        {"state/app/log/", "logs", true},
        {"state/app/x.log", "logs", true},
        {"state/app/x.log.1", "logs", true},
        {"state/app/x.log.2.gz", "logs", true},
        {"state/top.log", "logs", true},
        {"state/a/b/three.log", "logs", true},              // three levels below the state folder
        {".thumbnails/", "caches", true},
        {"cache/thumbnails/", "caches", true},
        {"cache/event-sound-cache.tdb.0f3a9c.x86_64-pc-linux-gnu", "caches", false},
        {"cache/event-sound-cache.tdb", "caches", false},
        {"cache/dconf/", "caches", false},
        {"state/a/b/c/four.log", "logs", false},            // four levels below
        {"state/app/logs/today.log", "logs", false},        // inside an offered logs folder
        {"state/app/held.log", "logs", false},              // held open by a process
        {"state/busy/logs/", "logs", false},                // a file inside it is held open
        {"state/app/undo/", "logs", false},
        {"state/app/state.json", "logs", false},
        {"state/app/x.log.gz", "logs", false},
        {"state/app/x.log.old", "logs", false},
        {"state/app/catalog", "logs", false},
        {"state/linked.log", "logs", false},                 // a link
    };
    // Folder rows are made by writing a file named "file" inside them. The later loop chops the
    // trailing slash to match the offered folder path.
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        // .xsession-errors is the table's first row, so the link's target already exists when this
        // last row is reached.
        if (path == u"state/linked.log")
            home.createSymlink(home.path(u".xsession-errors"_s), path);
        else
            home.createFile(path.endsWith(u'/') ? path + u"file"_s : path, 5000);
    }
    // now.log is the held file inside state/busy/logs. The row is the folder itself, so holding
    // one file inside must keep the whole folder out.
    home.createFile(u"state/busy/logs/now.log"_s, 5000);
    hold(u"state/app/held.log"_s);
    hold(u"state/busy/logs/now.log"_s);

    // Both categories are scanned only after every file exists and both holders are running.
    const QStringList logs = offered(u"logs"_s);
    const QStringList caches = offered(u"caches"_s);
    for (const Case& c : cases) {
        QString path = QString::fromUtf8(c.path);
        if (path.endsWith(u'/'))
            path.chop(1);
        const QStringList& found = QLatin1String(c.category) == u"logs" ? logs : caches;
        EXPECT_EQ(found.contains(path), c.offered) << c.path;
    }
    // The count makes sure nothing beyond the listed rows is offered. Eleven rows are marked
    // offered, so logs and caches together must hold exactly eleven items.
    EXPECT_EQ(logs.size() + caches.size(), std::count_if(std::begin(cases), std::end(cases),
                                                         [](const Case& c) { return c.offered; }));
}

TEST_F(LinuxLogsTest, TheLiveSessionLogIsNotOfferedWhileHeldAndTheCardIsToldWhy)
{
    home.createFile(u".xsession-errors"_s, 5000);
    home.createFile(u".xsession-errors.old"_s, 5000);
    hold(u".xsession-errors"_s);
    const JunkCategory logs = scanned(u"logs"_s);
    // Only the old log is offered. The live one is held, so it is counted in leftInUse instead of
    // appearing.
    ASSERT_EQ(logs.items.size(), 1);
    EXPECT_EQ(relative(logs.items.first().url), u".xsession-errors.old"_s);
    EXPECT_FALSE(logs.items.first().closedOnly); // the old session's log is no live one
    EXPECT_EQ(logs.leftInUse, 1);
}

// Where the kernel keeps no leases, the process list tells: a zombie of the user holds
// nothing, another account's process is not the user's to ask about, and a log
// held is left.
TEST_F(LinuxLogsTest, WhereNoLeasesAreKeptTheProcessListTells)
{
    for (const char* file : {".xsession-errors", "state/app/x.log", "state/app/held.log", "state/app/logs/a"})
        home.createFile(QString::fromUtf8(file), 5000);
    // Process 4242 holds held.log. The user's zombie and another user's process both have
    // unlistable fd folders, and neither of them may make the scan withhold the other logs.
    holdInProc(u"state/app/held.log"_s);
    hideProcess(4300, ::getuid(), 'Z');
    hideProcess(4301, ::getuid() + 1);
    QStringList logs = offered(u"logs"_s, noLeases);
    logs.sort();
    // With the zombie and the other account's process set aside, only the log that /proc shows as
    // held is left out.
    EXPECT_EQ(logs, QStringList({u".xsession-errors"_s, u"state/app/logs"_s, u"state/app/x.log"_s}));
}

TEST_F(LinuxLogsTest, WhatCannotBeToldOpenIsNotOffered)
{
    for (const char* file : {".xsession-errors", ".xsession-errors.old", "state/app/x.log", "state/app/logs/a"})
        home.createFile(QString::fromUtf8(file), 5000);
    // With no /proc at all, the three logs that could be live cannot be told closed, so they are
    // withheld. The old session log needs no such check.
    EXPECT_EQ(offered(u"logs"_s, noLeases), QStringList({u".xsession-errors.old"_s})); // the fixture has no /proc
    // A readable proc/1/fd does not settle it: the user's running process 4300 hides its
    // descriptors, so the answer stays unknown for the same three.
    sysroot.createDir(u"proc/1/fd"_s);
    hideProcess(4300, ::getuid()); // the user's own, running, keeping its descriptors to itself
    const JunkCategory logs = scanned(u"logs"_s, noLeases);
    EXPECT_EQ(fileNames(logs.items), QStringList({u".xsession-errors.old"_s}));
    // Those three are .xsession-errors, state/app/x.log and the state/app/logs folder.
    EXPECT_EQ(logs.leftInUse, 3);
}

// From scan to removal, without root rights as on a desktop (as root every /proc
// folder could be read): a log is offered exactly when no process holds it, and a
// log a program opens after the scan is left to it at removal, counted as failed.
TEST_F(LinuxLogsTest, ALogIsOfferedAndRemovedOnlyWhileNoProcessHoldsIt)
{
    // never has no holder; throughout is held across scan and removal; betweenOnly is opened and
    // closed between them; sinceScan is opened after the scan and still held at removal.
    enum class Held { never, throughout, betweenOnly, sinceScan };
    struct Case
    {
        const char* path; // below the home
        Held held;
        bool offered;
        bool removed;
    };
    const Case cases[] = {
        {"state/app/closed.log", Held::never, true, true},
        {".xsession-errors", Held::never, true, true},
        {"state/app/held.log", Held::throughout, false, false},
        {"state/app/logs/now.log", Held::throughout, false, false},  // its folder is left whole
        {"state/app/reopened.log", Held::betweenOnly, true, true},  // opened and closed again after the scan
        {"state/app/late.log", Held::sinceScan, true, false},
        {"state/late/logs/now.log", Held::sinceScan, true, false}, // a file of an offered folder
    };
    for (const Case& c : cases)
        home.createFile(QString::fromUtf8(c.path), 5000);
    // The home is handed over so that the unprivileged child can read and remove its files.
    handToUnprivileged(home.path());
    // Rows ending in /now.log stand for their logs folder, which is the item the scan offers.
    // Chopping 8 characters turns "state/app/logs/now.log" into "state/app/logs".
    const auto itemOf = [](const char* path) {
        const QString text = QString::fromUtf8(path);
        return text.endsWith(u"/now.log"_s) ? text.chopped(8) : text;
    };
    // Everything below runs in the unprivileged child and comes back as its exit status: the
    // number of wrong rows, or 100 when a holder did not start.
    const int status = runUnprivileged([&] {
        std::list<HoldingProcess> running;
        // A zombie and an undumpable process stay in the process list throughout, so the scan has
        // to see past processes whose descriptors it cannot read.
        running.push_back(HoldingProcess::zombie());
        running.push_back(HoldingProcess::undumpable());
        for (const Case& c : cases) {
            if (c.held == Held::throughout)
                running.push_back(HoldingProcess::holding(home.path(QString::fromUtf8(c.path))));
        }
        const JunkCategory logs = scanned(u"logs"_s);
        for (const Case& c : cases) {
            // A betweenOnly holder is started and ended at once, so its file is closed again by
            // removal time.
            if (c.held == Held::betweenOnly)
                HoldingProcess::holding(home.path(QString::fromUtf8(c.path))).end();
            else if (c.held == Held::sinceScan)
                running.push_back(HoldingProcess::holding(home.path(QString::fromUtf8(c.path))));
        }
        // Started is checked only after the sinceScan holders are added, so every holder is
        // covered. A failed start returns 100 rather than misjudging rows.
        for (const HoldingProcess& process : running) {
            if (!process.started())
                return 100;
        }
        // The plan is built from the scanned category itself, so removal acts on exactly what was
        // offered.
        const RemovalPlan plan = CleanupModel::planOf({logs}, false);
        const OrdinaryPass::Result removal =
            OrdinaryPass::run(plan.items, false, u"Cleanup"_s, testSettings().exclusions);
        int wrong = 0;
        for (const Case& c : cases) {
            const QUrl url = QUrl::fromLocalFile(home.path(itemOf(c.path)));
            const bool offered = std::any_of(logs.items.begin(), logs.items.end(),
                                             [&](const JunkItem& item) { return item.url == url; });
            const bool removed = removal.outcome.removed.contains(url);
            const bool failed = removal.outcome.failed.contains(url);
            const bool there = QFileInfo::exists(home.path(QString::fromUtf8(c.path)));
            // A row is right when offered and removed match the table, when it failed exactly when
            // it was offered but not removed, and when the file is gone exactly when it was
            // removed.
            if (offered != c.offered || removed != c.removed || failed != (c.offered && !c.removed)
                || there == c.removed) {
                std::fprintf(stderr, "%s: offered %d, removed %d, failed %d, still there %d\n", c.path, offered,
                             removed, failed, there);
                ++wrong;
            }
        }
        return wrong;
    });
    EXPECT_EQ(status, 0) << "cases judged wrong (100: the processes did not start)";
}

TEST_F(LinuxHomeTest, TheCleanupModelPreselectsRealCachesAndOffersNothingTwice)
{
    FakeRemoval removal;
    Pools pools;
    CleanupModel model{pools, testSettings().exclusions, removal.step()};
    ASSERT_TRUE(waitFor(model.scan()));
    // A URL offered by two categories fails the test and names its path.
    QSet<QUrl> seen;
    for (const JunkCategory& category : model.categories()) {
        for (const JunkItem& item : category.items) {
            EXPECT_FALSE(seen.contains(item.url)) << item.url.toLocalFile().toStdString();
            seen.insert(item.url);
        }
    }
    // The first category is expected to be caches, holding only thumbnailer-app from SetUp and
    // preselected, which gives a positive selected total.
    const JunkCategory& caches = model.categories().first();
    ASSERT_EQ(caches.items.size(), 1);
    EXPECT_TRUE(caches.items.first().selected);
    EXPECT_GT(model.selectedTotal(), 0);
}

TEST_F(LinuxHomeTest, LargeFilesLeaveContentStoresAndRemoteMountsOutAndClassLinuxImages)
{
    // Each file takes 60 MB on disk. Only the qcow2 image and the AppImage should be listed; the
    // flatpak repo, container storage, remote mount and trash are left out.
    reserve(u"vm/disk.qcow2"_s, 60'000'000);
    reserve(u"Téléchargements/big.AppImage"_s, 60'000'000);
    reserve(u".local/share/flatpak/repo/objects/big"_s, 60'000'000);
    reserve(u".local/share/containers/storage/layer"_s, 60'000'000);
    reserve(u"remote/big.iso"_s, 60'000'000);
    // The trash folder carries the user's uid in its name, so it has to be built from getuid.
    reserve(u".Trash-"_s + QString::number(::getuid()) + u"/files/old.bin"_s, 60'000'000);
    const QByteArray remote = QFile::encodeName(home.path(u"remote"_s));
    // Two mountinfo lines: the root on ext4, and the home's remote folder as a fuse.sshfs mount
    // whose files must be skipped.
    sysroot.createFile(u"proc/self/mountinfo"_s,
                       QByteArray("22 1 0:21 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                                  "90 22 0:50 / ") + remote + " rw,nosuid - fuse.sshfs host:/ rw\n");

    FakeRemoval removal;
    Pools pools;
    LargeFilesModel model{pools, testSettings().exclusions, removal.step()};
    // With the minimum size at 0, only the excluded places decide which files are missing.
    model.setMinSize(0);
    ASSERT_TRUE(waitFor(model.scan()));
    QStringList found;
    for (const LargeFile& file : model.files()) {
        found.append(QDir(home.path()).relativeFilePath(file.url.toLocalFile()));
        EXPECT_EQ(file.kind(), FileKind::diskImage) << found.last().toStdString();
    }
    found.sort();
    EXPECT_EQ(found, QStringList({u"Téléchargements/big.AppImage"_s, u"vm/disk.qcow2"_s}));
}

TEST(LinuxKinds, LinuxInstallersAndImagesAreTheInstallersKind)
{
    // Package formats and virtual-disk formats alike must come out as diskImage, from the file
    // name alone, under a folder outside any home.
    for (const char* name : {"a.deb", "a.rpm", "a.AppImage", "a.run", "a.snap", "a.flatpak", "a.qcow2", "a.vdi",
                             "a.vmdk", "a.vhd", "a.vhdx", "a.img", "a.dmg"}) {
        LargeFile file;
        file.url = QUrl::fromLocalFile(u"/data/"_s + QString::fromUtf8(name));
        EXPECT_EQ(file.kind(), FileKind::diskImage) << name;
    }
}

} // namespace
