/*
 * Runs the privacy scanners on the fake home folder and system root of PrivacyFixture, where each
 * outside tool a scan calls is a small shell script. The tests cover which recent-item lists and
 * shell histories are offered, how the permission database and the portal's store become ten
 * groups of allowed clients, and how warnings on standard error, endless output, missing sources
 * and a stop request are handled. They also check that tools run side by side, how the thumbnail
 * cache is reset, and how the clipboard summary describes contents without showing them.
 */
#include "PrivacyFixture.h"

#include "privacy/ClipboardSummary.h"
#include "privacy/PermissionScan.h"
#include "privacy/PortalPermissions.h"
#include "privacy/PrivacyScan.h"
#include "privacy/RecentScan.h"
#include "privacy/ShellHistoryScan.h"
#include "privacy/ThumbnailCache.h"
#include "support/FakeTool.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

#include <QMimeData>
#include <QProcess>
#include <QThreadPool>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

namespace {

class TraceScanTest : public PrivacyFixture
{
protected:
    // A permission database with the table and rows given, made by sqlite3 itself.
    QString database(const QString& relative, const QString& rows)
    {
        // The database lives in the fake home; its folder is made first because sqlite3 creates
        // the file but not the folders above it.
        const QString path = home.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        // sqlite3 gets the path and one SQL string: the five-column table followed by the caller's
        // insert statements.
        QProcess sqlite;
        sqlite.start(QStringLiteral("/usr/bin/sqlite3"),
                     {path, QStringLiteral("create table access (service text, client text, client_type integer, "
                                           "auth_value integer, extra text); ")
                                + rows});
        sqlite.waitForFinished();
        return path;
    }
};

TEST_F(TraceScanTest, RecentListsMatchTheirPatternsAndTheDesktopListIsRead)
{
    const QString base = QStringLiteral("Library/Application Support/com.apple.sharedfilelist/");
    // Only the sfl2 and sfl3 lists of recent applications and documents and the per-app lists are
    // expected; the favourites and hosts lists are not offered.
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentApplications.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentDocuments.sfl3"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.FavoriteItems.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentHosts.sfl"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.ApplicationRecentDocuments/org.zed.Zed.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.ApplicationRecentDocuments/com.apple.Preview.sfl2"), 100);
    home.createFile(QStringLiteral(".local/share/applications/org.zed.Zed.desktop"), QByteArray("[Desktop Entry]\n"));
    home.createFile(QStringLiteral(".local/share/recently-used.xbel"), QByteArray("<xbel/>"));

    const RecentScan::Result result = RecentScan::scan(testSettings().exclusions);
    EXPECT_TRUE(result.readable);
    QStringList labels;
    for (const PrivListFile& file : result.files) {
        labels.append(file.label);
        EXPECT_TRUE(file.selected);
    }
    // Expected order: applications, documents, the desktop's xbel list, then the per-app lists
    // sorted by app id; every list comes ticked.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Recent applications"), QStringLiteral("Recent documents"),
                                   QStringLiteral("Recent documents"), QStringLiteral("Recent documents in com.apple.Preview"),
                                   QStringLiteral("Recent documents in org.zed.Zed")}));
    // Index 2 is the xbel list, which is also labelled as recent documents.
    EXPECT_TRUE(result.files[2].path.endsWith(QLatin1String("recently-used.xbel")));
}

TEST_F(TraceScanTest, MissingListsFolderIsReadableAndEmpty)
{
    // With no lists folder the scan still counts as readable, with no files.
    const RecentScan::Result result = RecentScan::scan(testSettings().exclusions);
    EXPECT_TRUE(result.readable);
    EXPECT_TRUE(result.files.isEmpty());
}

TEST_F(TraceScanTest, ShellHistoriesAreFoundUntickedInTableOrder)
{
    // Files are made bash first; the scan returns them in its own table order, zsh first, and
    // unticked.
    home.createFile(QStringLiteral(".bash_history"), 100);
    home.createFile(QStringLiteral(".zsh_history"), 100);
    home.createFile(QStringLiteral(".zsh_sessions/A.history"), 100);
    const QList<PrivListFile> found = ShellHistoryScan::scan(testSettings().exclusions);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].label, QStringLiteral("zsh history"));
    EXPECT_EQ(found[1].label, QStringLiteral("bash history"));
    EXPECT_EQ(found[2].label, QStringLiteral("Terminal per-window zsh sessions"));
    EXPECT_FALSE(found[0].selected);
}

// Lists and histories reached through a folder linked out of the home folder are
// not offered: removing them would reach outside.
TEST_F(TraceScanTest, ListsBehindLinksOutOfTheHomeAreNotOffered)
{
    TestDir outside;
    outside.createFile(QStringLiteral("lists/com.apple.LSSharedFileList.RecentDocuments.sfl2"), 100);
    outside.createFile(QStringLiteral("fish/fish_history"), 100);
    home.createDir(QStringLiteral("Library/Application Support"));
    // The lists folder and the fish folder link to a directory outside home; only the real bash
    // history is offered.
    home.createSymlink(outside.path(QStringLiteral("lists")), QStringLiteral("Library/Application Support/com.apple.sharedfilelist"));
    home.createDir(QStringLiteral(".local/share"));
    home.createSymlink(outside.path(QStringLiteral("fish")), QStringLiteral(".local/share/fish"));
    home.createFile(QStringLiteral(".bash_history"), 100);
    EXPECT_TRUE(RecentScan::scan(testSettings().exclusions).files.isEmpty());
    const QList<PrivListFile> histories = ShellHistoryScan::scan(testSettings().exclusions);
    ASSERT_EQ(histories.size(), 1);
    EXPECT_EQ(histories[0].label, QStringLiteral("bash history"));
}

TEST_F(TraceScanTest, PermissionsListAllowedClientsOncePerServiceInTenGroups)
{
    // The scan's sqlite3 under the system root links to the real sqlite3, so the real database
    // built below is queried.
    sysroot.createSymlink(QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("usr/bin/sqlite3"));
    // Rows: two allowed camera clients (an app id, and a path with client_type 1), one denied (0)
    // and one limited (3), an unknown service, a null client_type, and two with 1e300 in a number
    // column.
    database(QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db"),
             QStringLiteral("insert into access values ('kTCCServiceCamera', 'org.zoom.Zoom', 0, 2, ''),"
                            "('kTCCServiceCamera', '/usr/bin/obs', 1, 2, ''),"
                            "('kTCCServiceCamera', 'com.denied', 0, 0, ''),"
                            "('kTCCServiceMicrophone', 'com.limited', 0, 3, ''),"
                            "('kTCCServiceUnknown', 'x', 0, 2, ''),"
                            "('kTCCServiceMicrophone', 'Apple.Notes', null, 2, ''),"
                            "('kTCCServicePhotos', 'com.huge', 0, 1e300, ''),"
                            "('kTCCServicePhotos', '/usr/bin/typed', 1e300, 2, '');"));
    const QString system = QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db");
    sysroot.createDir(QStringLiteral("Library/Application Support/com.apple.TCC"));
    // The same rows copied as the system database: each client must still be listed once per
    // service.
    QFile::copy(home.path(system), sysroot.path(system));

    const PermissionScan::Result result = PermissionScan::scan();
    EXPECT_TRUE(result.recorded);
    const QList<PrivTCCGroup>& groups = result.groups;
    // Ten groups in a fixed order: Full Disk Access first, camera at index 4, microphone at 5.
    ASSERT_EQ(groups.size(), 10);
    EXPECT_EQ(groups[0].title, QStringLiteral("Full Disk Access"));
    const PrivTCCGroup& camera = groups[4];
    // Only auth_value 2 counts as allowed; the path client comes first, named by its file name,
    // with appPath set because client_type is 1.
    ASSERT_EQ(camera.clients.size(), 2);
    EXPECT_EQ(camera.clients[0].name, QStringLiteral("obs"));
    EXPECT_EQ(camera.clients[0].appPath, QStringLiteral("/usr/bin/obs"));
    EXPECT_EQ(camera.clients[1].name, QStringLiteral("org.zoom.Zoom"));
    EXPECT_FALSE(camera.clients[1].appPath.has_value());
    ASSERT_EQ(groups[5].clients.size(), 1);
    // A null client_type does not drop the row.
    EXPECT_EQ(groups[5].clients[0].client, QStringLiteral("Apple.Notes"));
    // Numbers past 64 bits are no integers: no allowed value, no client type.
    ASSERT_EQ(groups[6].clients.size(), 1);
    // The row with auth_value 1e300 is dropped, and the one with client_type 1e300 is kept without
    // appPath.
    EXPECT_EQ(groups[6].clients[0].client, QStringLiteral("/usr/bin/typed"));
    EXPECT_FALSE(groups[6].clients[0].appPath.has_value());
}

TEST_F(TraceScanTest, UnreadableDatabasesStillGiveTenEmptyGroups)
{
    // No database and no flatpak: ten groups, all empty, and nothing recorded.
    const PermissionScan::Result result = PermissionScan::scan();
    ASSERT_EQ(result.groups.size(), 10);
    for (const PrivTCCGroup& group : result.groups)
        EXPECT_TRUE(group.clients.isEmpty());
    EXPECT_FALSE(result.recorded); // no database, no portal store: nothing keeps such records

    // A flatpak that says it has no store and exits 1 still leaves recorded false.
    tool(QStringLiteral("/usr/bin/flatpak"), "echo 'error: No permission store' >&2; exit 1\n");
    EXPECT_FALSE(PermissionScan::scan().recorded);
}

// A warning on standard error is no part of a tool's answer: an empty store that
// warns is an empty store, not one that "can't be read", and rows around a warning
// are read; a tool that fails is reported with the first line it wrote there.
TEST_F(TraceScanTest, AWarningOnStandardErrorLeavesTheAnswerReadable)
{
    // A placeholder file; only the fake sqlite3 below reads from it.
    home.createFile(QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db"), 4096);
    // The fake sqlite3 prints its JSON rows between two warnings on standard error.
    tool(QStringLiteral("/usr/bin/sqlite3"),
         "echo 'Warning: the database is opened read-only' >&2\n"
         R"(echo '[{"service": "kTCCServiceCamera", "client": "org.zoom.Zoom", "client_type": 0, "auth_value": 2}]')"
         "\necho 'Warning: it was opened read-only' >&2\n");
    tool(QStringLiteral("/usr/bin/flatpak"), "echo 'F: Warning: the session bus was not found' >&2\n");
    // A flatpak that only warns is an empty store: recorded, with no failures.
    const PermissionScan::Result empty = PermissionScan::scan();
    EXPECT_TRUE(empty.recorded);
    EXPECT_EQ(empty.failures, QStringList());
    ASSERT_EQ(empty.groups[4].clients.size(), 1);
    EXPECT_EQ(empty.groups[4].clients[0].client, QStringLiteral("org.zoom.Zoom"));

    // Rows printed between warnings are still read.
    tool(QStringLiteral("/usr/bin/flatpak"),
         "echo 'F: Warning: one' >&2\n"
         "printf 'devices\\tmicrophone\\torg.gnome.Cheese\\tyes\\t\\n'\n"
         "echo 'F: Warning: two' >&2\n");
    const PermissionScan::Result rows = PermissionScan::scan();
    EXPECT_EQ(rows.failures, QStringList());
    ASSERT_EQ(rows.groups[5].clients.size(), 1);
    EXPECT_EQ(rows.groups[5].clients[0].client, QStringLiteral("org.gnome.Cheese"));

    // Blank lines on standard error are passed over; the first line with text joins the exit code
    // in the failure message.
    tool(QStringLiteral("/usr/bin/flatpak"), "printf '\\n  \\n' >&2; echo 'error: No permission store.' >&2; exit 1\n");
    EXPECT_EQ(PermissionScan::scan().failures,
              QStringList{QStringLiteral("The permission store can't be read: flatpak failed (exit 1): error: No "
                                         "permission store.")});
}

// The portal's store as `flatpak permissions` prints it: camera and microphone
// devices and screenshots fill their groups; other tables and refusals do not.
TEST_F(TraceScanTest, ThePortalStoreFillsCameraMicrophoneAndScreenRecording)
{
    // The script answers only `flatpak permissions` and exits 2 on anything else, so the scan must
    // call it that way.
    tool(QStringLiteral("/usr/bin/flatpak"),
         "[ \"$1\" = permissions ] || exit 2\n"
         "printf 'devices\\tcamera\\torg.gnome.Cheese\\tyes\\t0x00\\n'\n"
         "printf 'devices\\tcamera\\tcom.example.Spy\\tno\\t\\n'\n"
         "printf 'devices\\tcamera\\t\\tyes\\t\\n'\n"
         "printf 'devices\\tmicrophone\\tcom.obsproject.Studio\\tyes\\t\\n'\n"
         "printf 'devices\\tspeakers\\torg.gnome.Lollypop\\tyes\\t\\n'\n"
         "printf 'screenshot\\tscreenshot\\torg.gnome.Shotwell\\tyes\\t\\n'\n"
         "printf 'location\\tlocation\\torg.gnome.Maps\\tEXACT,1700000000\\t\\n'\n"
         "printf 'background\\tbackground\\torg.mozilla.firefox\\tyes\\t\\n'\n"
         "printf 'notifications\\tnotification\\torg.gnome.Calendar\\tyes\\t\\n'\n"
         "echo 'a line of something else'\n");
    // A desktop entry exported by the system installation gives org.gnome.Cheese its name; the
    // test expects the plain Name line, not Name[de].
    sysroot.createFile(QStringLiteral("var/lib/flatpak/exports/share/applications/org.gnome.Cheese.desktop"),
                       QByteArray("[Desktop Entry]\nName[de]=Käse\nName=Cheese\nIcon=org.gnome.Cheese\n"));

    const PermissionScan::Result result = PermissionScan::scan();
    EXPECT_TRUE(result.recorded);
    QStringList filled;
    for (const PrivTCCGroup& group : result.groups) {
        if (!group.clients.isEmpty())
            filled.append(group.title);
    }
    // Of all the rows, only allowed screenshot, camera and microphone ones fill groups, listed
    // here in group order.
    EXPECT_EQ(filled, (QStringList{QStringLiteral("Screen Recording"), QStringLiteral("Camera"), QStringLiteral("Microphone")}));
    const PrivTCCGroup& camera = result.groups[4];
    ASSERT_EQ(camera.clients.size(), 1);
    EXPECT_EQ(camera.clients[0].client, QStringLiteral("org.gnome.Cheese"));
    EXPECT_EQ(camera.clients[0].name, QStringLiteral("Cheese")); // from its desktop entry
    EXPECT_TRUE(camera.clients[0].appPath.value_or(QString()).endsWith(QLatin1String("org.gnome.Cheese.desktop")));
    // With no desktop entry the app id stands as the name.
    EXPECT_EQ(result.groups[5].clients[0].name, QStringLiteral("com.obsproject.Studio")); // no desktop entry
    EXPECT_EQ(result.groups[2].clients[0].client, QStringLiteral("org.gnome.Shotwell"));
}

// A store that prints more than the portal could ever hold (tabs without end) is
// unreadable: the tool is ended at the cap and nothing is recorded from it.
TEST_F(TraceScanTest, EndlessPortalOutputIsUnreadable)
{
    // One valid row, then tabs without end: the scan must end the tool at its output cap and
    // record nothing, not even the valid row.
    tool(QStringLiteral("/usr/bin/flatpak"),
         "printf 'devices\\tcamera\\torg.gnome.Cheese\\tyes\\t\\n'\n"
         "while :; do printf '\\t\\t\\t\\t\\t\\t\\t\\t'; done\n");
    const PermissionScan::Result result = PermissionScan::scan();
    EXPECT_FALSE(result.recorded);
    EXPECT_TRUE(result.groups[4].clients.isEmpty());

    // The parser reads a row's first fields only, and no row past its cap.
    const QString wide = QStringLiteral("devices\tcamera\torg.gnome.Cheese\tyes") + QString(100000, u'\t') + u'\n';
    EXPECT_EQ(PortalPermissions::parse(wide).value().size(), 1);
    // 10,000 refusals come before the allowed row, and the parser stops at its row cap before
    // reaching it, so nothing is returned.
    const QString rows = QStringLiteral("devices\tcamera\tapp\tno\n").repeated(10000)
                         + QStringLiteral("devices\tcamera\tlate\tyes\n");
    EXPECT_TRUE(PortalPermissions::parse(rows).value().isEmpty());
}

// The shell prefix FakeTool builds for a tool named mine meeting theirs in folder, as bytes for a
// script.
QByteArray meetingAt(const QString& folder, const char* mine, const char* theirs)
{
    return FakeTool::meetingAt(folder, QString::fromUtf8(mine), QString::fromUtf8(theirs)).toUtf8();
}

// The user's database and the portal's store are read at the same time.
TEST_F(TraceScanTest, PermissionSourcesAreReadSideBySide)
{
    // Both tools get meetingAt prefixes on a shared markers folder, which the test relies on to
    // require the two to run at once.
    const QString markers = home.createDir(QStringLiteral("markers"));
    home.createFile(QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db"), 4096);
    tool(QStringLiteral("/usr/bin/sqlite3"),
         meetingAt(markers, "sqlite3", "flatpak")
             + R"(echo '[{"service": "kTCCServiceCamera", "client": "org.zoom.Zoom", "client_type": 0, "auth_value": 2}]')");
    tool(QStringLiteral("/usr/bin/flatpak"),
         meetingAt(markers, "flatpak", "sqlite3") + "printf 'devices\tmicrophone\torg.gnome.Cheese\tyes\t\n'\n");
    // A separate pool for the scan's helper tasks; both answers must arrive with no failure.
    QThreadPool helpers;
    const PermissionScan::Result result = PermissionScan::scan(PrivacyTools::runner(), &helpers);
    EXPECT_EQ(result.failures, QStringList());
    ASSERT_EQ(result.groups[4].clients.size(), 1);
    EXPECT_EQ(result.groups[4].clients[0].client, QStringLiteral("org.zoom.Zoom"));
    ASSERT_EQ(result.groups[5].clients.size(), 1);
    EXPECT_EQ(result.groups[5].clients[0].client, QStringLiteral("org.gnome.Cheese"));
}

// A database that is not there is not asked for, and neither is a store without flatpak.
TEST_F(TraceScanTest, MissingSourcesRunNoTool)
{
    const QString calls = home.path(QStringLiteral("calls"));
    // The fake sqlite3 appends its arguments to calls, one line per run.
    tool(QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("echo \"$*\" >> '%1'; echo '[]'\n").arg(calls).toUtf8());
    const PermissionScan::Result result = PermissionScan::scan();
    // With no database sqlite3 is never run, and nothing is recorded or failed.
    EXPECT_FALSE(TestDir::exists(calls));
    EXPECT_FALSE(result.recorded);
    EXPECT_TRUE(result.failures.isEmpty());

    home.createFile(QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db"), 4096);
    EXPECT_TRUE(PermissionScan::scan().recorded);
    // One run, for the user's database; the system one does not exist under the fake root.
    EXPECT_EQ(QString::fromUtf8(TestDir::readAll(calls)).count(u'\n'), 1); // the user's database alone
}

// A scan reads the saved networks and the portal's store at the same time, beside
// its file steps, and shows each tool's step while it waits for that tool.
TEST_F(TraceScanTest, TheScansToolsRunSideBySide)
{
    const QString markers = home.createDir(QStringLiteral("markers"));
    // The fake nmcli reports one Wi‑Fi device and one saved wireless connection, Home, and prints
    // -- for any other query.
    tool(QStringLiteral("/usr/bin/nmcli"),
         meetingAt(markers, "nmcli", "flatpak")
             + "case \"$*\" in\n"
               "  '-t -f DEVICE,TYPE device') echo 'wlp2s0:wifi' ;;\n"
               "  '-t -f NAME,UUID,TYPE connection show') echo 'Home:0c1d2e3f-4a5b-4c6d-8e7f-000000000001:802-11-wireless' ;;\n"
               "  *) echo '--' ;;\n"
               "esac\n");
    tool(QStringLiteral("/usr/bin/flatpak"),
         meetingAt(markers, "flatpak", "nmcli") + "printf 'devices\\tcamera\\torg.gnome.Cheese\\tyes\\t\\n'\n");
    QThreadPool helpers;
    QStringList steps;
    // steps must equal stepTexts exactly, so each step is announced once and in that order even
    // with the tools running side by side.
    const PrivacyFindings found = PrivacyScan::run(
        true, [&steps](const QString& text) { steps.append(text); }, testSettings().exclusions, {}, &helpers);
    EXPECT_EQ(found.wifi.networks, QStringList{QStringLiteral("Home")});
    EXPECT_FALSE(found.wifi.error.has_value());
    ASSERT_TRUE(found.permissions.has_value());
    EXPECT_EQ(found.permissions->at(4).clients.size(), 1);
    EXPECT_TRUE(found.permissionFailures.isEmpty());
    EXPECT_EQ(steps, PrivacyScan::stepTexts());
}

// Leaving the screen stops its scan, and the scan's tools with it.
TEST_F(TraceScanTest, AStoppedScanEndsItsTools)
{
    const QString started = home.path(QStringLiteral("nmcli-started"));
    // The fake nmcli marks that it started, then becomes a 30-second sleep in place of the shell.
    tool(QStringLiteral("/usr/bin/nmcli"), QStringLiteral("touch '%1'; exec sleep 30\n").arg(started).toUtf8());
    QThreadPool helpers;
    std::stop_source stop;
    // The scan runs in the helper pool so this thread stays free to stop it.
    QFuture<PrivacyFindings> scan = QtConcurrent::run(&helpers, [&] {
        return PrivacyScan::run(false, [](const QString&) {}, testSettings().exclusions, stop.get_token(), &helpers);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestDir::exists(started); }, kPatienceMs));
    // Stopping must end nmcli and report it as stopped in the Wi‑Fi error, long before the 30
    // seconds pass.
    stop.request_stop();
    EXPECT_EQ(scan.result().wifi.error,
              QStringLiteral("Saved networks can't be listed: NetworkManager's nmcli was stopped."));
}

TEST_F(TraceScanTest, ThumbnailResetDeletesTheCacheContentsAndKeepsTheFolder)
{
    home.createFile(QStringLiteral(".cache/thumbnails/normal/a.png"), 8192);
    home.createFile(QStringLiteral(".cache/thumbnails/large/b.png"), 8192);
    const QString outside = home.createFile(QStringLiteral("keep/c.png"), 10);
    // fail is a link inside the cache to keep/ outside it; the reset must not delete c.png through
    // it.
    home.createSymlink(home.path(QStringLiteral("keep")), QStringLiteral(".cache/thumbnails/fail"));
    EXPECT_GT(ThumbnailCache::size(), 0);
    // The confirmation says what happens here: a permanent delete, not the tool.
    EXPECT_EQ(ThumbnailCache::confirmation(),
              QStringLiteral("Brimstack will empty the thumbnail cache folder, ~/.cache/thumbnails, for good: the "
                             "thumbnails do not go to the Trash and cannot be restored. They are made again as you "
                             "browse files. Your files are not touched."));
    EXPECT_EQ(ThumbnailCache::reset(testSettings().exclusions),
              QStringLiteral("Thumbnail cache emptied for good. Thumbnails will be made again as you browse."));
    // The thumbnails folder stays, its subfolders go, and the size reads 0.
    EXPECT_TRUE(TestDir::exists(home.path(QStringLiteral(".cache/thumbnails"))));
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral(".cache/thumbnails/normal"))));
    EXPECT_TRUE(TestDir::exists(outside));
    EXPECT_EQ(ThumbnailCache::size(), 0);
}

// A cache folder linked out of the home folder: the reset touches nothing there.
TEST_F(TraceScanTest, ThumbnailResetLeavesACacheLinkedOutOfTheHomeAlone)
{
    TestDir outside;
    const QString kept = outside.createFile(QStringLiteral("thumbnails/normal/a.png"), 8192);
    // .cache itself links outside home, so its thumbnails must be left where they are.
    home.createSymlink(outside.path(), QStringLiteral(".cache"));
    ThumbnailCache::reset(testSettings().exclusions);
    EXPECT_TRUE(TestDir::exists(kept));
}

TEST_F(TraceScanTest, ThumbnailResetThroughTheToolReportsItsOutput)
{
    // With a qlmanage tool present the confirmation names the command, and a failing run (exit 3)
    // returns its output after "qlmanage failed:".
    tool(QStringLiteral("/usr/bin/qlmanage"), "echo 'cannot reset'; exit 3\n");
    EXPECT_TRUE(ThumbnailCache::confirmation().startsWith(QStringLiteral("Brimstack will run \u201Cqlmanage -r cache\u201D.")));
    EXPECT_EQ(ThumbnailCache::reset(testSettings().exclusions), QStringLiteral("qlmanage failed: cannot reset\n"));
}

// Name for the test label, a filler for the mime data, and the summary expected.
struct ClipboardCase
{
    const char* name;
    std::function<void(QMimeData&)> fill;
    QString expected;
};

class ClipboardSummaryTest : public ::testing::TestWithParam<ClipboardCase>
{
};

TEST_P(ClipboardSummaryTest, DescribesWithoutShowing)
{
    QMimeData data;
    GetParam().fill(data);
    EXPECT_EQ(ClipboardSummary::of(&data), GetParam().expected);
}

// The primary selection (what a middle click pastes) is told after the clipboard.
TEST(ClipboardSelectionSummary, TheSelectionIsToldWhenItHoldsSomething)
{
    QMimeData clipboard, selection, empty;
    clipboard.setText(QStringLiteral("secret"));
    selection.setText(QStringLiteral("hunter2"));
    EXPECT_EQ(ClipboardSummary::of(&clipboard, &selection),
              QStringLiteral("It currently holds text (6 characters). Contents are not shown here for privacy. The "
                             "middle-click selection holds text (7 characters)."));
    EXPECT_EQ(ClipboardSummary::of(&empty, &selection),
              QStringLiteral("The clipboard is already empty. The middle-click selection holds text (7 characters)."));
    EXPECT_EQ(ClipboardSummary::of(&clipboard, &empty),
              QStringLiteral("It currently holds text (6 characters). Contents are not shown here for privacy."));
    // Null for both reads as an empty clipboard.
    EXPECT_EQ(ClipboardSummary::of(nullptr, nullptr), QStringLiteral("The clipboard is already empty."));
}

// Cases: empty, two local files with their paths also as text, text counted in graphemes (e with a
// combining accent, one joined emoji sequence and x make 3), a PNG image, another type, and a web
// link counted as text of its 19 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardSummaryTest,
    ::testing::Values(
        ClipboardCase{"empty", [](QMimeData&) {}, QStringLiteral("The clipboard is already empty.")},
        ClipboardCase{"files",
                      [](QMimeData& d) {
                          // Local file URLs take precedence over the text also set, giving two
                          // file references.
                          d.setUrls({QUrl::fromLocalFile(QStringLiteral("/a")), QUrl::fromLocalFile(QStringLiteral("/b"))});
                          d.setText(QStringLiteral("/a\n/b"));
                      },
                      QStringLiteral("It currently holds 2 copied file reference(s). The files themselves are not touched.")},
        ClipboardCase{"graphemes",
                      [](QMimeData& d) { d.setText(QStringLiteral("e\u0301\U0001F469\u200D\U0001F4BBx")); },
                      QStringLiteral("It currently holds text (3 characters). Contents are not shown here for privacy.")},
        ClipboardCase{"image", [](QMimeData& d) { d.setData(QStringLiteral("image/png"), "png"); },
                      QStringLiteral("It currently holds an image.")},
        ClipboardCase{"other", [](QMimeData& d) { d.setData(QStringLiteral("application/x-thing"), "x"); },
                      QStringLiteral("It currently holds data copied from an app.")},
        ClipboardCase{"web link", [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("https://example.org"))}); },
                      QStringLiteral("It currently holds text (19 characters). Contents are not shown here for privacy.")}),
    [](const ::testing::TestParamInfo<ClipboardCase>& row) {
        // gtest allows only letters, digits and underscores in parameter names, so the space in
        // "web link" is dropped.
        return std::string(row.param.name) == "web link" ? std::string("weblink") : std::string(row.param.name);
    });

} // namespace
