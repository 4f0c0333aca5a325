/*
 * Tests how the uninstaller finds AppImages and what belongs to them on Linux. Images are built in
 * a temporary home through AppImageMaker, with folders, desktop entries and icons laid around
 * them. The tests then run UninstallerScan::listApps, info and findFootprint. describeFootprint
 * flattens each result into sorted text lines, so a whole expectation is compared at once. Further
 * tests feed a hand-built process table to AppImageProcesses::of and a fake process tree to
 * findProcesses. Tests that set APPIMAGE or XDG_CACHE_HOME unset them before asserting, so later
 * tests see an untouched environment.
 */
#include "uninstaller/AppImageProcesses.h"
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerScan.h"

#include "support/AppFixture.h"
#include "platform/formats/AppImageFile.h"
#include "platform/places/UninstallerPlaces.h"
#include "support/AppImageMaker.h"
#include "support/ProcTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

QString appImageIn(AppFixture& fixture, const QString& relative, const QString& id, const QString& name,
                   const QString& version = QStringLiteral("1.0"))
{
    // Puts the image at relative under the fixture's home. The version defaults to 1.0, which the
    // listing test expects for the Bar image.
    return AppImageMaker::app(fixture.home(), relative, id, name, version);
}

QByteArray launcher(const QString& exec, const QString& icon = {})
{
    // A minimal desktop entry. An empty icon still writes an Icon= line with no value.
    return "[Desktop Entry]\nType=Application\nName=Launcher\nExec=" + exec.toUtf8() + "\nIcon=" + icon.toUtf8() + "\n";
}

// Each item as "path kind ticked", the home folder written "~", sorted.
QStringList describeFootprint(const QList<Footprint>& items, const QString& home)
{
    QStringList lines;
    // replace swaps the home path for "~", so lines compare equal whatever temporary folder the
    // fixture used. Sorting removes any dependence on search order.
    for (const Footprint& item : items)
        lines.append(QString(item.url).replace(home, QStringLiteral("~")) + u' ' + Footprint::label(item.kind)
                     + (item.selected ? QStringLiteral(" ticked") : QStringLiteral(" unticked")));
    lines.sort();
    return lines;
}

// ~/Applications, ~/AppImages and ~/.local/bin (one level deep), whatever the file is
// called; not Downloads, not a link, not Brimstack's own image; a damaged image by
// its file name.
TEST(AppImageList, ListsTheAppImagesWhereUsersKeepThem)
{
    AppFixture fixture;
    TestDir& home = fixture.home();
    const QString foo = appImageIn(fixture, QStringLiteral("Applications/Foo Tool.AppImage"), QStringLiteral("org.example.Foo"),
                                   QStringLiteral("Foo Tool"), QStringLiteral("1.2.3"));
    const QString bar = appImageIn(fixture, QStringLiteral("AppImages/tools/bar"), QStringLiteral("org.example.Bar"),
                                   QStringLiteral("Bar"));
    // An ELF header followed by filler is not a readable image. It is still listed, named from its
    // file name with an empty identifier and version, as the last expected line shows.
    const QString broken = home.createFile(QStringLiteral(".local/bin/Broken.AppImage"),
                                           AppImageMaker::elfHeader(2) + QByteArray(512, 'x'));
    // A plain script in .local/bin must not be listed.
    home.createFile(QStringLiteral(".local/bin/script"), QByteArray("#!/bin/sh\n"));
    appImageIn(fixture, QStringLiteral("Downloads/Installer.AppImage"), QStringLiteral("org.example.Setup"),
               QStringLiteral("Setup"));
    // A link to the first image must not show up as a second entry.
    home.createSymlink(foo, QStringLiteral("Applications/link.AppImage"));
    const QString own = appImageIn(fixture, QStringLiteral("AppImages/Brimstack.AppImage"),
                                   QStringLiteral("org.example.Own"), QStringLiteral("Brimstack"));
    // APPIMAGE naming this image marks it as the running process's own, and both listApps and info
    // then leave it out.
    qputenv("APPIMAGE", own.toUtf8());

    QStringList found;
    for (const AppInfo& app : UninstallerScan::listApps(UninstallerPlaces::applicationFolders()))
        found.append(app.url + u'|' + app.name + u'|' + app.bundleID + u'|' + app.version
                     + (app.icon.isNull() ? QString() : QStringLiteral("|icon")));
    EXPECT_EQ(UninstallerScan::info(own), std::nullopt);
    qunsetenv("APPIMAGE");
    // With APPIMAGE gone, the same file reads as an ordinary app again.
    EXPECT_TRUE(UninstallerScan::info(own)) << "only while it is this process's image";

    // bar sits one folder below AppImages and is still found. The Downloads image, the link and
    // the process's own image are all absent.
    EXPECT_EQ(found, (QStringList{foo + QStringLiteral("|Foo Tool|org.example.Foo|1.2.3|icon"),
                                  bar + QStringLiteral("|Bar|org.example.Bar|1.0|icon"),
                                  broken + QStringLiteral("|Broken||")}));
}

class AppImageFootprintTest : public ::testing::Test
{
protected:
    QList<Footprint> footprintOf(const QString& path)
    {
        const std::optional<AppInfo> app = UninstallerScan::info(path);
        // A path that info cannot read gives an empty footprint rather than a failure.
        return app ? UninstallerScan::findFootprint(*app) : QList<Footprint>();
    }

    QString home() { return fixture.home().path(); }

    AppFixture fixture;
};

// The XDG entries by identifier and by name, the desktop entries that launch the
// file with the icons they use, and the autostart entry that runs it; nothing of
// other applications, nothing outside the home folder, never a shared folder.
TEST_F(AppImageFootprintTest, FindsItsItemsInTheLinuxPlaces)
{
    TestDir& h = fixture.home();
    const QString app = appImageIn(fixture, QStringLiteral("Applications/Foo Tool.AppImage"),
                                   QStringLiteral("org.example.Foo"), QStringLiteral("Foo Tool"));
    // The id that desktop integration puts into appimagekit_ file names; the entry and icon below
    // are named with it.
    const QString id = AppImageFile::integrationId(app);
    h.createFile(QStringLiteral(".config/org.example.Foo/settings.ini"), 100);
    h.createFile(QStringLiteral(".config/Foo Tool/state"), 100);
    // Foobar only shares a prefix with the identifier, so it is not claimed.
    h.createFile(QStringLiteral(".config/org.example.Foobar/other"), 100);
    // The expected list shows that a lower-cased identifier followed by a dot and more text is
    // still claimed.
    h.createFile(QStringLiteral(".local/share/org.example.foo.extra/data"), 100);
    // Matched against the application name, with case ignored.
    h.createFile(QStringLiteral(".cache/foo tool/cache"), 100);
    h.createFile(QStringLiteral(".local/state/org.example.foo/log"), 100);
    fixture.sysroot().createFile(QStringLiteral("outside/cache"), 100);
    // This link carries the identifier but leads outside the home folder, so it is not offered.
    h.createSymlink(fixture.sysroot().path(QStringLiteral("outside")), QStringLiteral(".cache/org.example.Foo"));
    const QString apps = QStringLiteral(".local/share/applications/");
    const QString quoted = u'"' + app + u'"'; // the path holds a blank
    // This entry's Exec no longer points at the image; the integration id in its file name is what
    // ties it to the image.
    h.createFile(apps + QStringLiteral("appimagekit_") + id + QStringLiteral("-Foo_Tool.desktop"),
                 launcher(QStringLiteral("/moved/elsewhere %U"), QStringLiteral("appimagekit_") + id + QStringLiteral("_org.example.Foo")));
    h.createFile(apps + QStringLiteral("foo-tool.desktop"), launcher(quoted + QStringLiteral(" --x %F"), QStringLiteral("foo-icon")));
    // other.desktop launches something else, so neither it nor shared.png is claimed.
    // also-foo.desktop runs the image and is claimed, but the icon it shares stays.
    h.createFile(apps + QStringLiteral("other.desktop"), launcher(QStringLiteral("/usr/bin/other"), QStringLiteral("shared")));
    h.createFile(apps + QStringLiteral("also-foo.desktop"), launcher(quoted, QStringLiteral("shared")));
    const QString icons = QStringLiteral(".local/share/icons/hicolor/48x48/apps/");
    h.createFile(icons + QStringLiteral("appimagekit_") + id + QStringLiteral("_org.example.Foo.png"), 10);
    h.createFile(icons + QStringLiteral("foo-icon.png"), 10);
    h.createFile(icons + QStringLiteral("shared.png"), 10);
    // A scalable icon named by the identifier alone is claimed.
    h.createFile(QStringLiteral(".local/share/icons/hicolor/scalable/apps/org.example.Foo.svg"), 10);
    // An Exec that runs the image through env still counts as launching it; bar.desktop does not.
    h.createFile(QStringLiteral(".config/autostart/foo.desktop"), launcher(QStringLiteral("env A=1 ") + quoted));
    h.createFile(QStringLiteral(".config/autostart/bar.desktop"), launcher(QStringLiteral("/usr/bin/bar")));

    EXPECT_EQ(describeFootprint(footprintOf(app), home()),
              (QStringList{
                  QStringLiteral("~/.cache/foo tool Your Library ticked"),
                  QStringLiteral("~/.config/Foo Tool Your Library ticked"),
                  QStringLiteral("~/.config/autostart/foo.desktop Login agent ticked"),
                  QStringLiteral("~/.config/org.example.Foo Your Library ticked"),
                  QStringLiteral("~/.local/share/applications/also-foo.desktop Your Library ticked"),
                  QStringLiteral("~/.local/share/applications/appimagekit_") + id
                      + QStringLiteral("-Foo_Tool.desktop Your Library ticked"),
                  QStringLiteral("~/.local/share/applications/foo-tool.desktop Your Library ticked"),
                  QStringLiteral("~/.local/share/icons/hicolor/48x48/apps/appimagekit_") + id
                      + QStringLiteral("_org.example.Foo.png Your Library ticked"),
                  QStringLiteral("~/.local/share/icons/hicolor/48x48/apps/foo-icon.png Your Library ticked"),
                  QStringLiteral("~/.local/share/icons/hicolor/scalable/apps/org.example.Foo.svg Your Library ticked"),
                  QStringLiteral("~/.local/share/org.example.foo.extra Your Library ticked"),
                  QStringLiteral("~/.local/state/org.example.foo Your Library ticked"),
              }));
}

// ~/.config/firefox goes with a stray "Firefox" AppImage only when the user ticks it:
// a package owns a program of that name. Its identifier's folder is proof enough. An
// application named like a shared folder never claims it.
TEST_F(AppImageFootprintTest, ANameAPackageOwnsIsNoProofAndSharedFoldersStay)
{
    // Fake package file lists in the sysroot: one package owns a program with the first image's
    // lower-cased name, and the other owns a desktop file with the second image's name.
    fixture.sysroot().createFile(QStringLiteral("var/lib/dpkg/info/firefox-esr.list"),
                                 QByteArray("/usr\n/usr/bin\n/usr/bin/firefox\n"));
    fixture.sysroot().createFile(QStringLiteral("var/lib/dpkg/info/thunderbird.list"),
                                 QByteArray("/usr/share/applications/thunderbird.desktop\n"));
    TestDir& h = fixture.home();
    h.createFile(QStringLiteral(".config/firefox/prefs"), 100);
    h.createFile(QStringLiteral(".cache/org.mozilla.firefox/cache"), 100);
    h.createFile(QStringLiteral(".local/share/Thunderbird/mail"), 100);
    // An autostart entry for another program. The image named autostart must claim neither this
    // entry nor the folder.
    h.createFile(QStringLiteral(".config/autostart/x.desktop"), launcher(QStringLiteral("/usr/bin/x")));
    const QString firefox = appImageIn(fixture, QStringLiteral("Applications/Firefox.AppImage"),
                                       QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"));
    const QString thunderbird = appImageIn(fixture, QStringLiteral("Applications/Thunderbird.AppImage"),
                                           QStringLiteral("org.example.tb"), QStringLiteral("Thunderbird"));
    const QString autostart = appImageIn(fixture, QStringLiteral("Applications/Autostart.AppImage"),
                                         QStringLiteral("org.example.autostart"), QStringLiteral("autostart"));

    // The identifier's cache folder is ticked. The folder named after the program a package owns
    // is offered unticked.
    EXPECT_EQ(describeFootprint(footprintOf(firefox), home()),
              (QStringList{QStringLiteral("~/.cache/org.mozilla.firefox Your Library ticked"),
                           QStringLiteral("~/.config/firefox Your Library unticked")}));
    // This image's identifier matches no folder; its data folder only matches a name a package
    // owns, so it is unticked.
    EXPECT_EQ(describeFootprint(footprintOf(thunderbird), home()),
              QStringList{QStringLiteral("~/.local/share/Thunderbird Your Library unticked")});
    // A name equal to a shared folder claims nothing at all.
    EXPECT_TRUE(footprintOf(autostart).isEmpty());
}

// An AppImage whose desktop file ID.desktop runs `exec`.
QString appImageRunning(AppFixture& fixture, const QString& relative, const QString& id, const QString& name,
                        const QString& exec)
{
    TestDir tree;
    // The desktop file is named id.desktop, so the image's identifier is whatever id the caller
    // passes.
    tree.createFile(QStringLiteral("root/") + id + QStringLiteral(".desktop"),
                    "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec.toUtf8() + "\n");
    tree.createFile(QStringLiteral("root/AppRun"), QByteArray("#!/bin/sh\n"));
    const QString path = fixture.home().path(relative);
    QDir().mkpath(QFileInfo(path).path());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(AppImageMaker::make(tree.path(QStringLiteral("root")), path));
    return path;
}

// The name of the desktop file inside an image is the packager's choice: "vim" or
// "org" is a name like any other (unticked where a package owns it) and claims
// nothing that merely starts with it; only a reverse-DNS name of three parts does.
TEST_F(AppImageFootprintTest, AShortIdentifierIsANameAndClaimsNoPrefix)
{
    // A package owns vim, so folders named exactly vim are offered unticked.
    fixture.sysroot().createFile(QStringLiteral("var/lib/dpkg/info/vim.list"), QByteArray("/usr/bin/vim\n"));
    TestDir& h = fixture.home();
    // vim.d, the three-part org.* folders and both icons only share a prefix with the short
    // identifiers; the expected lists below claim none of them.
    for (const char* path : {".config/vim/vimrc", ".cache/vim/swap", ".config/vim.d/x", ".config/org.kde.Editor/rc",
                             ".local/share/org.gnome.Notes/db", ".cache/org.example.Mail/x", ".config/org/x",
                             ".local/share/icons/hicolor/48x48/apps/org.gnome.Notes.png",
                             ".local/share/icons/hicolor/48x48/apps/vim.png"})
        h.createFile(QString::fromLatin1(path), 10);
    const QString vim = appImageRunning(fixture, QStringLiteral("Applications/Vim.AppImage"), QStringLiteral("vim"),
                                        QStringLiteral("Vim"), QStringLiteral("AppRun %F"));
    const QString org = appImageRunning(fixture, QStringLiteral("Applications/Editor.AppImage"), QStringLiteral("org"),
                                        QStringLiteral("Editor"), QStringLiteral("AppRun"));

    EXPECT_EQ(describeFootprint(footprintOf(vim), home()),
              (QStringList{QStringLiteral("~/.cache/vim Your Library unticked"),
                           QStringLiteral("~/.config/vim Your Library unticked")}));
    // No package list names org, so the exact folder .config/org is ticked.
    EXPECT_EQ(describeFootprint(footprintOf(org), home()),
              QStringList{QStringLiteral("~/.config/org Your Library ticked")});
}

// "Kritter Paint" runs "kritter": what is named after the program is offered, unticked
// (the program's name is the packager's choice and may be another application's), and
// a link in ~/.local/bin that leads to the image is its own (the link, not the image).
TEST_F(AppImageFootprintTest, TheProgramsNameAndLinksToTheImageBelongToIt)
{
    TestDir& h = fixture.home();
    for (const char* path : {".config/kritter/rc", ".local/share/kritter/brushes", ".cache/kritter/tiles"})
        h.createFile(QString::fromLatin1(path), 10);
    // Exec reaches kritter through an env assignment and ends with a %F field code; the program
    // name found between them is kritter.
    const QString app = appImageRunning(fixture, QStringLiteral("Applications/Paint.AppImage"),
                                        QStringLiteral("com.kritter.Paint"), QStringLiteral("Kritter Paint"),
                                        QStringLiteral("env QT_SCALE=1 kritter %F"));
    h.createSymlink(app, QStringLiteral(".local/bin/kritter"));
    // This link leads to an image that was never created, so it belongs to nothing.
    h.createSymlink(h.path(QStringLiteral("Applications/Other.AppImage")), QStringLiteral(".local/bin/other"));

    EXPECT_EQ(describeFootprint(footprintOf(app), home()),
              (QStringList{QStringLiteral("~/.cache/kritter Your Library unticked"),
                           QStringLiteral("~/.config/kritter Your Library unticked"),
                           QStringLiteral("~/.local/bin/kritter Your Library ticked"),
                           QStringLiteral("~/.local/share/kritter Your Library unticked")}));
    // The link is listed but not its target, so the image itself is not part of its own footprint.
    EXPECT_TRUE(TestDir::exists(app));
}

// XDG folders that lie outside the home folder are not searched.
TEST_F(AppImageFootprintTest, AnXdgFolderOutsideTheHomeFolderIsNotSearched)
{
    const QString app = appImageIn(fixture, QStringLiteral("Applications/Foo.AppImage"), QStringLiteral("org.example.Foo"),
                                   QStringLiteral("Foo"));
    fixture.sysroot().createFile(QStringLiteral("cache/org.example.Foo/x"), 100);
    // The cache variable points into the sysroot, outside the home folder; it is unset before the
    // check so it cannot reach later tests.
    qputenv("XDG_CACHE_HOME", fixture.sysroot().path(QStringLiteral("cache")).toUtf8());
    const QList<Footprint> found = footprintOf(app);
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_TRUE(found.isEmpty()) << describeFootprint(found, home()).join(u'\n').toStdString();
}

// Builds one row of a process table; the user defaults to a fixed name.
ProcessList::Process tableEntry(int pid, int parent, const QString& path, const QString& user = QStringLiteral("alice"))
{
    ProcessList::Process p;
    p.pid = pid;
    p.parentPid = parent;
    p.path = path;
    p.user = user;
    return p;
}

// The runtime, its descendants and what names the file in APPIMAGE; never the
// processes of another image mounted under /tmp/.mount_*.
TEST(AppImageProcessesTest, TheRuntimeItsDescendantsAndWhatItStarted)
{
    TestDir dir;
    const QString foo = dir.createFile(QStringLiteral("Foo.AppImage"));
    const QString bar = dir.createFile(QStringLiteral("Bar.AppImage"));
    const QList<ProcessList::Process> table{
        tableEntry(1, 0, QStringLiteral("/sbin/init")),
        tableEntry(10, 1, foo),                                      // Foo's runtime
        tableEntry(11, 10, QStringLiteral("/tmp/.mount_Foo1/usr/bin/foo")),
        tableEntry(12, 11, QStringLiteral("/usr/bin/sh")),           // a descendant
        tableEntry(20, 1, QStringLiteral("/tmp/.mount_Foo1/AppRun")), // started by it
        tableEntry(30, 1, bar),                                      // Bar's runtime
        tableEntry(31, 30, QStringLiteral("/tmp/.mount_Bar1/usr/bin/bar")),
        tableEntry(32, 1, QStringLiteral("/tmp/.mount_Foo1/usr/bin/foo-helper")), // under Foo's mount, named for Bar
        tableEntry(40, 12, QStringLiteral("/usr/bin/cat"), QStringLiteral("root")),
    };
    // What each process's APPIMAGE variable names. A pid missing from this map reads as an empty
    // string.
    const QHash<int, QString> environment{{20, foo}, {31, bar}, {32, bar}, {12, foo}};
    const auto appImageOf = [&](int pid) { return environment.value(pid); };

    QList<int> pids;
    // For Foo the result is 10 (its runtime), 11 and 12 below it, 20 whose APPIMAGE names Foo, and
    // 40, a child of 12 run by another user. 32 runs from Foo's mount but names Bar, so it goes
    // with Bar.
    for (const ProcessList::Process& p : AppImageProcesses::of(foo, table, appImageOf))
        pids.append(p.pid);
    EXPECT_EQ(pids, (QList<int>{10, 11, 12, 20, 40}));
    pids.clear();
    for (const ProcessList::Process& p : AppImageProcesses::of(bar, table, appImageOf))
        pids.append(p.pid);
    EXPECT_EQ(pids, (QList<int>{30, 31, 32}));
}

// A root helper running from inside a bundle, seen by a list that cannot read its
// executable link: it is found by its first argument.
TEST(RootHelperTest, AProcessWhoseLinkCannotBeReadIsFoundInsideItsBundle)
{
    ProcTree proc;
    // The fake tree gives this process a stat line and, below, a command line, but no executable
    // link.
    proc.addProcess(412, ProcTree::statLine(412, "helper", 0, 0, 500, 0));
    // The arguments are separated by NULs. sizeof minus one drops the literal's own terminator, so
    // the file ends right after the NUL that follows --root.
    const char arguments[] = "/Applications/Example.app/Contents/Library/helper\0--root\0";
    proc.dir.createFile(QStringLiteral("412/cmdline"), QByteArray(arguments, sizeof arguments - 1));
    const QList<RunningProcess> found =
        UninstallerScan::findProcesses(QStringLiteral("/Applications/Example.app"), ProcessList::list(proc.path()));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].pid, 412);
    EXPECT_EQ(found[0].path, QStringLiteral("/Applications/Example.app/Contents/Library/helper"));
}

} // namespace
