#include "PrivacyFixture.h"

#include "privacy/ClipboardSummary.h"
#include "privacy/PermissionScan.h"
#include "privacy/RecentScan.h"
#include "privacy/ShellHistoryScan.h"
#include "privacy/ThumbnailCache.h"

#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace {

class TraceScanTest : public PrivacyFixture
{
protected:
    // A permission database with the table and rows given, made by sqlite3 itself.
    QString database(const QString& relative, const QString& rows)
    {
        const QString path = home.path(relative);
        QDir().mkpath(QFileInfo(path).path());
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
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentApplications.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentDocuments.sfl3"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.FavoriteItems.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.RecentHosts.sfl"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.ApplicationRecentDocuments/org.zed.Zed.sfl2"), 100);
    home.createFile(base + QStringLiteral("com.apple.LSSharedFileList.ApplicationRecentDocuments/com.apple.Preview.sfl2"), 100);
    home.createFile(QStringLiteral(".local/share/applications/org.zed.Zed.desktop"), QByteArray("[Desktop Entry]\n"));
    home.createFile(QStringLiteral(".local/share/recently-used.xbel"), QByteArray("<xbel/>"));

    const RecentScan::Result result = RecentScan::scan();
    EXPECT_TRUE(result.readable);
    QStringList labels;
    for (const PrivListFile& file : result.files) {
        labels.append(file.label);
        EXPECT_TRUE(file.selected);
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Recent applications"), QStringLiteral("Recent documents"),
                                   QStringLiteral("Recent documents"), QStringLiteral("Recent documents in com.apple.Preview"),
                                   QStringLiteral("Recent documents in org.zed.Zed")}));
    EXPECT_TRUE(result.files[2].path.endsWith(QLatin1String("recently-used.xbel")));
}

TEST_F(TraceScanTest, MissingListsFolderIsReadableAndEmpty)
{
    const RecentScan::Result result = RecentScan::scan();
    EXPECT_TRUE(result.readable);
    EXPECT_TRUE(result.files.isEmpty());
}

TEST_F(TraceScanTest, ShellHistoriesAreFoundUntickedInTableOrder)
{
    home.createFile(QStringLiteral(".bash_history"), 100);
    home.createFile(QStringLiteral(".zsh_history"), 100);
    home.createFile(QStringLiteral(".zsh_sessions/A.history"), 100);
    const QList<PrivListFile> found = ShellHistoryScan::scan();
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
    home.createSymlink(outside.path(QStringLiteral("lists")), QStringLiteral("Library/Application Support/com.apple.sharedfilelist"));
    home.createDir(QStringLiteral(".local/share"));
    home.createSymlink(outside.path(QStringLiteral("fish")), QStringLiteral(".local/share/fish"));
    home.createFile(QStringLiteral(".bash_history"), 100);
    EXPECT_TRUE(RecentScan::scan().files.isEmpty());
    const QList<PrivListFile> histories = ShellHistoryScan::scan();
    ASSERT_EQ(histories.size(), 1);
    EXPECT_EQ(histories[0].label, QStringLiteral("bash history"));
}

TEST_F(TraceScanTest, PermissionsListAllowedClientsOncePerServiceInTenGroups)
{
    sysroot.createSymlink(QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("usr/bin/sqlite3"));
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
    QFile::copy(home.path(system), sysroot.path(system));

    const QList<PrivTCCGroup> groups = PermissionScan::scan();
    ASSERT_EQ(groups.size(), 10);
    EXPECT_EQ(groups[0].title, QStringLiteral("Full Disk Access"));
    const PrivTCCGroup& camera = groups[4];
    ASSERT_EQ(camera.clients.size(), 2);
    EXPECT_EQ(camera.clients[0].name, QStringLiteral("obs"));
    EXPECT_EQ(camera.clients[0].appPath, QStringLiteral("/usr/bin/obs"));
    EXPECT_EQ(camera.clients[1].name, QStringLiteral("org.zoom.Zoom"));
    EXPECT_FALSE(camera.clients[1].appPath.has_value());
    ASSERT_EQ(groups[5].clients.size(), 1);
    EXPECT_EQ(groups[5].clients[0].client, QStringLiteral("Apple.Notes"));
    // Numbers past 64 bits are no integers: no allowed value, no client type.
    ASSERT_EQ(groups[6].clients.size(), 1);
    EXPECT_EQ(groups[6].clients[0].client, QStringLiteral("/usr/bin/typed"));
    EXPECT_FALSE(groups[6].clients[0].appPath.has_value());
}

TEST_F(TraceScanTest, UnreadableDatabasesStillGiveTenEmptyGroups)
{
    const QList<PrivTCCGroup> groups = PermissionScan::scan();
    ASSERT_EQ(groups.size(), 10);
    for (const PrivTCCGroup& group : groups)
        EXPECT_TRUE(group.clients.isEmpty());
}

TEST_F(TraceScanTest, ThumbnailResetDeletesTheCacheContentsAndKeepsTheFolder)
{
    home.createFile(QStringLiteral(".cache/thumbnails/normal/a.png"), 8192);
    home.createFile(QStringLiteral(".cache/thumbnails/large/b.png"), 8192);
    const QString outside = home.createFile(QStringLiteral("keep/c.png"), 10);
    home.createSymlink(home.path(QStringLiteral("keep")), QStringLiteral(".cache/thumbnails/fail"));
    EXPECT_GT(ThumbnailCache::size(), 0);
    EXPECT_EQ(ThumbnailCache::reset(),
              QStringLiteral("Quick Look thumbnail cache reset. Thumbnails will be rebuilt as you browse."));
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
    home.createSymlink(outside.path(), QStringLiteral(".cache"));
    ThumbnailCache::reset();
    EXPECT_TRUE(TestDir::exists(kept));
}

TEST_F(TraceScanTest, ThumbnailResetThroughTheToolReportsItsOutput)
{
    tool(QStringLiteral("/usr/bin/qlmanage"), "echo 'cannot reset'; exit 3\n");
    EXPECT_EQ(ThumbnailCache::reset(), QStringLiteral("qlmanage failed: cannot reset\n"));
}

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

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardSummaryTest,
    ::testing::Values(
        ClipboardCase{"empty", [](QMimeData&) {}, QStringLiteral("The clipboard is already empty.")},
        ClipboardCase{"files",
                      [](QMimeData& d) {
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
        return std::string(row.param.name) == "web link" ? std::string("weblink") : std::string(row.param.name);
    });

} // namespace
