/*
 * Tests StartupModel's scanning and removal of launch agents, launch daemons and autostart entries
 * laid out under a fake home folder and system root. Each test writes files through the fixture,
 * calls scan() or remove(), both of which return a QFuture waited on with waitFor, and then checks
 * items(), message() and the files left on disk. The FakeShell records what the model asked of it:
 * runs holds commands run directly, adminLines holds administrator scripts, and collections counts
 * scans that really collected. User items are shown going straight to the Trash, while system
 * launchd items go through one administrator line.
 */
#include "support/StartupFixture.h"

#include "platform/files/Trash.h"
#include "platform/processes/AdminRunner.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/DpkgSignatures.h"
#include "removal/AdminHelper.h"
#include "removal/Protection.h"
#include "removal/Exclusions.h"
#include "startup/StartupRemoval.h"
#include "support/Wait.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>
#include <unistd.h>

namespace {

using Scope = StartupItem::Scope;

// Fixture shared by every test below; the base class supplies the home and sysroot folders and the
// FakeShell whose services the model is built with.
class StartupModelTest : public StartupHomeTest
{
protected:
    // The base SetUp runs first so that the home folder exists before a file is created in it.
    // shell.program then names a real 10-byte file, so items pointing at it count as healthy.
    void SetUp() override
    {
        StartupHomeTest::SetUp();
        shell.program = home.createFile(QStringLiteral("bin/agent"), 10);
    }

    // Writes a plist under the user's LaunchAgents with the given Label and a Program of
    // shell.program, and returns the file's path.
    QString userAgent(const QString& name, const QString& label)
    {
        return home.createFile(QStringLiteral("Library/LaunchAgents/") + name,
                               plist({{QStringLiteral("Label"), label}, {QStringLiteral("Program"), shell.program}}));
    }

    // Paths inside the Trash; an info file's name is the trashed name with ".trashinfo" appended,
    // so "a.plist" pairs with "a.plist.trashinfo".
    QString trashFile(const QString& name) const { return Trash::filesFolder() + u'/' + name; }
    QString trashInfo(const QString& name) const { return Trash::infoFolder() + u'/' + name + QStringLiteral(".trashinfo"); }

    // First item whose label matches, or nullptr when there is none. Tests look an item up again
    // after each scan or removal instead of keeping the pointer.
    const StartupItem* item(const QString& label) const
    {
        for (const StartupItem& found : model.items()) {
            if (found.label == label)
                return &found;
        }
        return nullptr;
    }

    // A fatal ASSERT inside a helper only leaves the helper, so callers carry on after a scan that
    // timed out.
    void scanNow() { ASSERT_TRUE(waitFor(model.scan())); }

    // The current user's numeric id, which forms launchctl's per-user domain "gui/<uid>".
    QString uid() const { return QString::number(::getuid()); }

    // shell and pools are declared before model and are therefore constructed first, which model's
    // initializer depends on.
    FakeShell shell;
    Pools pools;
    StartupModel model{pools, testSettings().exclusions, shell.services()};
};

// A fresh model has no items and reports hasScanned() as false until its first scan completes.
TEST_F(StartupModelTest, StartsEmptyAndCountsFlaggedItems)
{
    EXPECT_EQ(model.flaggedCount(), 0);
    EXPECT_FALSE(model.hasScanned());
    scanNow();
    EXPECT_TRUE(model.hasScanned()); // also when nothing was found
    EXPECT_EQ(model.flaggedCount(), 0);

    // Three items: "a" points at the existing program, while "b" and "c" point at /gone.
    // flaggedCount() therefore comes out as 2, one for each missing program.
    userAgent(QStringLiteral("a.plist"), QStringLiteral("a"));
    home.createFile(QStringLiteral("Library/LaunchAgents/b.plist"), plist({{QStringLiteral("Program"), QStringLiteral("/gone")}}));
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/c.desktop"), desktopEntry(QStringLiteral("/gone")));
    scanNow();
    EXPECT_EQ(model.items().size(), 3);
    EXPECT_EQ(model.flaggedCount(), 2);
    // A scan by itself sets no outcome message; only removals do.
    EXPECT_FALSE(model.message());
}

// While the gate is held, the fake shell's collection cannot finish, so the second scan() is asked
// for while the first is still running.
TEST_F(StartupModelTest, AScanAskedForWhileOneRunsJoinsIt)
{
    userAgent(QStringLiteral("a.plist"), QStringLiteral("a"));
    shell.gate = std::make_shared<Gate>();
    const std::shared_ptr<Gate> gate = shell.gate;
    QSignalSpy scanning(&model, &StartupModel::phaseChanged);
    QSignalSpy applied(&model, &StartupModel::itemsChanged);

    const QFuture<void> first = model.scan();
    const QFuture<void> second = model.scan();
    EXPECT_TRUE(model.scanning());
    // Releasing the gate lets the single collection finish; both futures end together, with one
    // collection and one itemsChanged.
    gate->open.release();
    ASSERT_TRUE(waitFor(second));
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(shell.collections, 1);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(scanning.count(), 2); // on once, off once
    EXPECT_FALSE(model.scanning());
}

// A user agent is unloaded with a direct launchctl bootout in the gui/<uid> domain, without any
// administrator line, and its file moves to the Trash together with an info file that lets
// Trash::restore put it back.
TEST_F(StartupModelTest, RemovesAUserAgentToTheTrashRestorably)
{
    const QString path = userAgent(QStringLiteral("com.ann.plist"), QStringLiteral("com.ann.agent"));
    scanNow();
    ASSERT_TRUE(item(QStringLiteral("com.ann.agent")));

    ASSERT_TRUE(waitFor(model.remove(*item(QStringLiteral("com.ann.agent")))));
    EXPECT_EQ(model.message(), QStringLiteral("com.ann.agent removed."));
    EXPECT_EQ(shell.runs, QList<QStringList>({{QStringLiteral("/bin/launchctl"), QStringLiteral("bootout"),
                                               QStringLiteral("gui/") + uid(), path}}));
    EXPECT_TRUE(shell.adminLines.isEmpty());
    EXPECT_FALSE(item(QStringLiteral("com.ann.agent")));
    EXPECT_FALSE(TestDir::exists(path));
    ASSERT_TRUE(TestDir::exists(trashInfo(QStringLiteral("com.ann.plist"))));
    EXPECT_TRUE(Trash::restore(trashFile(QStringLiteral("com.ann.plist")), path).ok());
    EXPECT_TRUE(TestDir::exists(path));
}

// User autostart entries are labelled by file name without ".desktop" and need no launchctl call,
// so runs stays empty.
TEST_F(StartupModelTest, RemovesAUserAutostartEntryWithoutLaunchctl)
{
    const QString path = home.createFile(QStringLiteral(".config/autostart/tray.desktop"), desktopEntry(shell.program));
    scanNow();
    ASSERT_TRUE(waitFor(model.remove(*item(QStringLiteral("tray")))));
    EXPECT_EQ(model.message(), QStringLiteral("tray removed."));
    EXPECT_TRUE(shell.runs.isEmpty());
    EXPECT_TRUE(TestDir::exists(trashFile(QStringLiteral("tray.desktop"))));
    EXPECT_FALSE(TestDir::exists(path));
    EXPECT_TRUE(model.items().isEmpty());
}

// The file is deleted after the scan, so the item is stale; trashing it fails and the message
// carries the system's ENOENT text.
TEST_F(StartupModelTest, AUserItemThatCannotBeTrashedSaysWhy)
{
    userAgent(QStringLiteral("a.plist"), QStringLiteral("a"));
    scanNow();
    const StartupItem stale = *item(QStringLiteral("a"));
    QFile::remove(stale.plist);
    ASSERT_TRUE(waitFor(model.remove(stale)));
    EXPECT_EQ(model.message(), QStringLiteral("Could not remove a: ") + qt_error_string(ENOENT));
}

// Both items lie in system folders, so each removal is expected as a single administrator line
// rather than direct runs.
TEST_F(StartupModelTest, SystemItemsGoThroughTheAdministratorLine)
{
    const QString agent = sysroot.createFile(QStringLiteral("Library/LaunchAgents/x.agent.plist"),
                                             plist({{QStringLiteral("Label"), QStringLiteral("x.agent")}}));
    const QString daemon = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/x.daemon.plist"),
                                              plist({{QStringLiteral("Label"), QStringLiteral("x.daemon")}}));
    scanNow();
    ASSERT_EQ(model.items().size(), 2);

    // The job is stopped, then the administrator helper moves the file: no root mv.
    const QString helper = u'\n' + AdminHelper::commandLine(AdminHelper::executable());
    // The path sits inside an outer single-quoted sh -c argument, so it is wrapped as
    // '\''path'\'': close the quote, add an escaped quote, reopen. Agents use the gui/<uid> domain
    // and daemons the system domain. The helper's command line follows on the next line of the
    // same script.
    const std::pair<const char*, QString> expected[] = {
        {"x.agent", QStringLiteral("/bin/sh -c '/bin/launchctl bootout gui/%1 '\\''%2'\\'' 2>/dev/null' </dev/null >&2")
                        .arg(uid(), agent) + helper},
        {"x.daemon", QStringLiteral("/bin/sh -c '/bin/launchctl bootout system '\\''%1'\\'' 2>/dev/null' </dev/null >&2")
                         .arg(daemon) + helper},
    };
    for (const auto& [label, line] : expected) {
        SCOPED_TRACE(label);
        // Cleared per case so that each comparison sees only that removal's line.
        shell.adminLines.clear();
        ASSERT_TRUE(item(QString::fromUtf8(label)));
        ASSERT_TRUE(waitFor(model.remove(*item(QString::fromUtf8(label)))));
        EXPECT_EQ(shell.adminLines, QStringList{line});
        EXPECT_EQ(model.message(), QString::fromUtf8(label) + QStringLiteral(" removed. It will not start again."));
        EXPECT_FALSE(item(QString::fromUtf8(label)));
    }
    // System items never run launchctl directly; the bootout happens only inside the administrator
    // line.
    EXPECT_TRUE(shell.runs.isEmpty());
    EXPECT_TRUE(TestDir::exists(trashFile(QStringLiteral("x.agent.plist"))));
    EXPECT_TRUE(TestDir::exists(trashInfo(QStringLiteral("x.daemon.plist"))));
    EXPECT_TRUE(Trash::restore(trashFile(QStringLiteral("x.daemon.plist")), daemon).ok());
}

// The system-wide autostart entries are the packages' and start for every user:
// removing one hides it for this user alone, with an entry of the same name in
// the user's own folder, without a password; the package's file stays as it was.
TEST_F(StartupModelTest, ASystemAutostartEntryIsHiddenForThisUserAndItsFileStays)
{
    // The md5sums line pairs the hash of launcher with the program's path without its leading
    // slash, in dpkg's "hash  path" form, and the .list file names both the entry and the program
    // as owned by at-spi2-core.
    const QByteArray launcher = "#!/bin/sh\n";
    systemProgram(QStringLiteral("/usr/libexec/at-spi-bus-launcher"));
    const QByteArray entryText = desktopEntry(QStringLiteral("/usr/libexec/at-spi-bus-launcher --launch-immediately"));
    sysroot.createFile(QStringLiteral("var/lib/dpkg/info/at-spi2-core.list"),
                       "/etc/xdg/autostart/at-spi-dbus-bus.desktop\n/usr/libexec/at-spi-bus-launcher\n");
    sysroot.createFile(QStringLiteral("var/lib/dpkg/info/at-spi2-core.md5sums"),
                       QCryptographicHash::hash(launcher, QCryptographicHash::Md5).toHex()
                           + "  usr/libexec/at-spi-bus-launcher\n");
    StartupModel::Services services = shell.services();
    // A separate model whose signature check reads dpkg data under sysroot, so the entry can be
    // judged as signed by its package.
    services.signatures = [root = sysroot.path()] { return std::make_unique<DpkgSignatures>(root); };
    StartupModel packaged{pools, testSettings().exclusions, services};

    struct Case
    {
        const char* what;
        const char* configDirs;  // XDG_CONFIG_DIRS, unset when null
        const char* configHome;  // XDG_CONFIG_HOME inside the home folder, unset when null
        const char* systemFolder; // under the system root
        const char* overrideFolder; // in the home folder
    };
    // Each case puts the system entry in a different system folder and expects the hiding override
    // in the matching user folder: the default ~/.config/autostart, a later folder of
    // XDG_CONFIG_DIRS, or XDG_CONFIG_HOME's own autostart folder.
    const Case cases[] = {
        {"the default folder", nullptr, nullptr, "etc/xdg/autostart", ".config/autostart"},
        {"a later folder of XDG_CONFIG_DIRS", "/usr/local/etc/xdg:/etc/xdg/extra", nullptr, "etc/xdg/extra/autostart",
         ".config/autostart"},
        {"a settings folder of the user's own", nullptr, "settings", "etc/xdg/autostart", "settings/autostart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment variables are set or unset at the start of each case so that no setting
        // carries over from the case before it.
        if (c.configDirs)
            qputenv("XDG_CONFIG_DIRS", c.configDirs);
        else
            qunsetenv("XDG_CONFIG_DIRS");
        if (c.configHome)
            qputenv("XDG_CONFIG_HOME", home.path(QString::fromUtf8(c.configHome)).toUtf8());
        else
            qunsetenv("XDG_CONFIG_HOME");
        const QString entry = sysroot.createFile(QString::fromUtf8(c.systemFolder) + QStringLiteral("/at-spi-dbus-bus.desktop"),
                                                 entryText);
        shell.adminLines.clear();
        ASSERT_TRUE(waitFor(packaged.scan()));
        ASSERT_EQ(packaged.items().size(), 1);
        const StartupItem listed = packaged.items().first();
        // An entry from a system autostart folder is listed with systemAgent scope, even though
        // its removal needs no administrator step.
        EXPECT_EQ(listed.scope, Scope::systemAgent);
        EXPECT_EQ(listed.verdict, StartupItem::Verdict::signedWith(QStringLiteral("at-spi2-core")));

        ASSERT_TRUE(waitFor(packaged.remove(listed)));
        EXPECT_EQ(packaged.message(), QStringLiteral("at-spi-dbus-bus removed. It will not start again."));
        // The package's file is byte-for-byte unchanged; removal works only through the user's
        // override entry, which must read back with hidden set.
        EXPECT_EQ(TestDir::readAll(entry), entryText);
        const QString override = home.path(QString::fromUtf8(c.overrideFolder) + QStringLiteral("/at-spi-dbus-bus.desktop"));
        const std::optional<DesktopEntry::Entry> written = DesktopEntry::read(override);
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->hidden);
        EXPECT_TRUE(shell.adminLines.isEmpty());
        EXPECT_TRUE(shell.runs.isEmpty());
        EXPECT_TRUE(packaged.items().isEmpty()); // the rescan passes over it

        // Cleanup so that the next case starts from a single listed entry.
        QFile::remove(override);
        QFile::remove(entry);
    }
}

// The override never replaces an entry of the user's (one made since the scan)
// and is never written through a link out of the home folder.
TEST_F(StartupModelTest, AnOverrideReplacesNothingAndStaysInTheHomeFolder)
{
    // The system entry is listed first; the user's own entry of the same name is created only
    // after the scan, so the model does not know about it when remove() runs.
    const QString entry = sysroot.createFile(QStringLiteral("etc/xdg/autostart/tray.desktop"), desktopEntry(shell.program));
    scanNow();
    const StartupItem listed = *item(QStringLiteral("tray"));

    const QByteArray own = desktopEntry(QStringLiteral("/usr/bin/my-tray"));
    const QString users = home.createFile(QStringLiteral(".config/autostart/tray.desktop"), own);
    ASSERT_TRUE(waitFor(model.remove(listed)));
    EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Could not remove tray: ")));
    // The user's entry is left untouched and the removal is reported as failed.
    EXPECT_EQ(TestDir::readAll(users), own);
    ASSERT_TRUE(QFile::remove(users));
    ASSERT_TRUE(QDir(home.path(QStringLiteral(".config/autostart"))).removeRecursively());

    TestDir elsewhere;
    // The user's autostart folder becomes a link to a folder outside home; the override must not
    // be written through it, so elsewhere stays empty, and the item is still listed after the
    // rescan.
    home.createSymlink(elsewhere.path(), QStringLiteral(".config/autostart"));
    ASSERT_TRUE(waitFor(model.remove(listed)));
    EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Could not remove tray: ")));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(TestDir::exists(entry));
    EXPECT_TRUE(item(QStringLiteral("tray")));
}

// Protection is checked on every road that moves a file, just before the move.
TEST_F(StartupModelTest, AProtectedFileIsNeverMoved)
{
    // One daemon without a Label and one user agent, so that both removal roads, administrator and
    // direct, meet the protection check.
    const QString daemon = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/x.daemon.plist"),
                                              plist({{QStringLiteral("Program"), shell.program}}));
    const QString agent = userAgent(QStringLiteral("x.agent.plist"), QStringLiteral("x.agent"));
    scanNow();
    for (const QString& path : {daemon, agent}) {
        SCOPED_TRACE(path.toStdString());
        const StartupItem* listed = nullptr;
        // Matched by file path because the daemon has no Label to search by.
        for (const StartupItem& found : model.items()) {
            if (found.plist == path)
                listed = &found;
        }
        ASSERT_TRUE(listed);
        const StartupItem target = *listed;
        // Protection is cleared again before any assertion, since a failing ASSERT would return
        // early and leave the path locked for later tests.
        Protection::setOwnBundlePathForTesting(path); // locks exactly this file
        const bool removed = waitFor(model.remove(target));
        Protection::setOwnBundlePathForTesting(QString());
        ASSERT_TRUE(removed);
        EXPECT_EQ(model.message(), QStringLiteral("Not removed: ") + target.label + QStringLiteral(" lies in a protected folder."));
        EXPECT_TRUE(TestDir::exists(path));
    }
    // The check comes before launchctl and before any prompt, so neither road records anything.
    EXPECT_TRUE(shell.adminLines.isEmpty());
    EXPECT_TRUE(shell.runs.isEmpty());
}

TEST_F(StartupModelTest, ANameAlreadyInTheTrashIsNeverReplaced)
{
    const QByteArray content = plist({{QStringLiteral("Program"), shell.program}});
    const QString daemon = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/x.plist"), content);
    // The Trash already holds "x.plist" with its info file and "x 2.plist" without one; the new
    // item must take a third name, matching "x *-0.plist", and leave both older files as they
    // were.
    home.createFile(QStringLiteral(".local/share/Trash/files/x.plist"), QByteArray("older item"));
    home.createFile(QStringLiteral(".local/share/Trash/info/x.plist.trashinfo"), QByteArray("[Trash Info]\nPath=/elsewhere\n"));
    home.createFile(QStringLiteral(".local/share/Trash/files/x 2.plist"), QByteArray("an item without info"));
    scanNow();

    ASSERT_TRUE(waitFor(model.remove(*item(QStringLiteral("x")))));
    EXPECT_EQ(TestDir::readAll(trashFile(QStringLiteral("x.plist"))), QByteArray("older item"));
    EXPECT_EQ(TestDir::readAll(trashFile(QStringLiteral("x 2.plist"))), QByteArray("an item without info"));
    const QStringList added = QDir(Trash::filesFolder()).entryList({QStringLiteral("x *-0.plist")}, QDir::Files);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(TestDir::readAll(trashFile(added[0])), content);
    EXPECT_TRUE(TestDir::exists(trashInfo(added[0])));
    EXPECT_FALSE(TestDir::exists(daemon));
}

TEST_F(StartupModelTest, ACancelledPromptLeavesTheItemAndItsTrashNameFree)
{
    const QString entry = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/x.plist"),
                                             plist({{QStringLiteral("Program"), shell.program}}));
    // The fake administrator answer stands for a prompt the user dismissed; its message becomes
    // the removal's outcome.
    shell.answer = Shell::AdminResult{false, QStringLiteral("Request dismissed"), true, {}};
    scanNow();

    ASSERT_TRUE(waitFor(model.remove(*item(QStringLiteral("x")))));
    EXPECT_EQ(model.message(), QStringLiteral("Not removed: Request dismissed"));
    EXPECT_TRUE(TestDir::exists(entry));
    EXPECT_TRUE(item(QStringLiteral("x"))); // the rescan lists it again
    // No x.plist.trashinfo remains, so the Trash name reserved for the move was released again.
    EXPECT_FALSE(TestDir::exists(trashInfo(QStringLiteral("x.plist"))));

    scanNow(); // a later scan keeps the outcome
    EXPECT_EQ(model.message(), QStringLiteral("Not removed: Request dismissed"));
}

TEST_F(StartupModelTest, PathsReachTheShellAsOneArgumentEach)
{
    // The working directory is moved to work so that any command smuggled in through the name
    // would create pwned or pwned2 there.
    TestDir work;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    // The name holds a single quote, a $( ) substitution, backticks and a newline, and each must
    // reach the shell as plain characters of a single argument.
    const QString name = QStringLiteral("it's a $(touch pwned) `touch pwned2`\nname.plist");
    const QString entry = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/") + name,
                                             plist({{QStringLiteral("Program"), shell.program}}));
    scanNow();
    ASSERT_EQ(model.items().size(), 1);
    const QFuture<void> removed = model.remove(model.items().first());
    const bool finished = waitFor(removed);
    // The directory is restored before the assertions, because a failing ASSERT would return and
    // skip the restore.
    QDir::setCurrent(saved);

    ASSERT_TRUE(finished);
    // chopped(6) drops ".plist", which gives the label the message uses.
    EXPECT_EQ(model.message(), name.chopped(6) + QStringLiteral(" removed. It will not start again."));
    EXPECT_FALSE(TestDir::exists(entry));
    EXPECT_TRUE(TestDir::exists(trashFile(name)));
    EXPECT_FALSE(TestDir::exists(work.path(QStringLiteral("pwned"))));
    EXPECT_FALSE(TestDir::exists(work.path(QStringLiteral("pwned2"))));
}

TEST_F(StartupModelTest, RemovalWaitsForARunningScanAndScansAfresh)
{
    // The first scanNow() is the first of the three collections counted below.
    userAgent(QStringLiteral("a.plist"), QStringLiteral("a"));
    scanNow();
    const StartupItem listed = *item(QStringLiteral("a"));

    shell.gate = std::make_shared<Gate>();
    const std::shared_ptr<Gate> gate = shell.gate;
    QList<qsizetype> appliedSizes;
    QObject::connect(&model, &StartupModel::itemsChanged, [&] { appliedSizes.append(model.items().size()); });
    const QFuture<void> running = model.scan();
    // The gate's reached flag shows the running scan has already collected a list that still
    // contains "a", and it is held there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached.load(); }, kPatienceMs)); // "a" is listed
    const QFuture<void> removed = model.remove(listed);
    // The removal deletes the file while that scan is still held, then the gate is opened so the
    // stale scan can finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TestDir::exists(listed.plist); }, kPatienceMs));
    gate->open.release();

    ASSERT_TRUE(waitFor(removed));
    EXPECT_TRUE(running.isFinished());
    // Three collections: the first scanNow(), the held scan, and the fresh scan run after the
    // removal. itemsChanged fires twice, first with the held scan's list of 1 and then with the
    // fresh list of 0.
    EXPECT_EQ(shell.collections, 3);
    EXPECT_EQ(appliedSizes, QList<qsizetype>({1, 0})); // the stale list, then the fresh one
    EXPECT_FALSE(item(QStringLiteral("a")));
}

TEST_F(StartupModelTest, ExcludedItemsAreNotOfferedNorRemoved)
{
    const QString kept = userAgent(QStringLiteral("kept.plist"), QStringLiteral("kept"));
    userAgent(QStringLiteral("other.plist"), QStringLiteral("other"));
    scanNow();
    const StartupItem other = *item(QStringLiteral("other"));
    // Both paths are excluded only after the scan, so remove() is given an item that the model had
    // already listed.
    testSettings().exclusions.add(kept);
    testSettings().exclusions.add(other.plist);

    ASSERT_TRUE(waitFor(model.remove(other)));
    EXPECT_EQ(model.message(), QStringLiteral("Not removed: other is on your never-touch list."));
    EXPECT_TRUE(TestDir::exists(other.plist));
    // The rescan that follows the removal lists neither excluded item.
    EXPECT_TRUE(model.items().isEmpty());
}

// A daemon's file whose name leaves no room in the Trash for its info file's stays
// where it is, and the outcome says why.
TEST_F(StartupModelTest, ASystemItemWhoseNameIsTooLongForTheTrashSaysSo)
{
    // The name is 244 characters plus ".plist", 250 in total; adding ".trashinfo" would make the
    // info file 260, more than the common 255-byte name limit.
    const QString daemon = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/") + QString(244, u'd')
                                                  + QStringLiteral(".plist"),
                                              plist({{QStringLiteral("Program"), shell.program}}));
    scanNow();
    ASSERT_EQ(model.items().size(), 1);
    ASSERT_TRUE(waitFor(model.remove(model.items().first())));
    EXPECT_EQ(model.message(), QStringLiteral("Not removed: The name is too long for the Trash."));
    // The length check happens before the password prompt, so no administrator line is recorded.
    EXPECT_TRUE(shell.adminLines.isEmpty()); // nothing to ask the password for
    EXPECT_TRUE(TestDir::exists(daemon));
}

// The Trash's files folder swapped for a link while the password prompt is up: the
// helper opens it without following the link, so nothing lands where the link
// points, and the item is reported as not removed. The runner is injected as the
// removal tests inject it.
TEST_F(StartupModelTest, ATrashFolderSwappedForALinkBeforeTheAdministratorStepTakesNothing)
{
    const QByteArray content = plist({{QStringLiteral("Program"), shell.program}});
    const QString daemon = sysroot.createFile(QStringLiteral("Library/LaunchDaemons/x.plist"), content);
    TestDir elsewhere;
    QDir().mkpath(Trash::filesFolder());
    // Each time it runs, the replacement runner renames the Trash's files folder and puts a link
    // to elsewhere in its place, then runs the script in a root shell.
    AdminRunner::setRunner([&](const QString& script, const QByteArray& input) {
        QDir().rename(Trash::filesFolder(), Trash::filesFolder() + QStringLiteral("-before"));
        QFile::link(elsewhere.path(), Trash::filesFolder());
        return runInRootShell(script, input);
    });
    StartupModel::Services services = shell.services();
    // The real administrator path is used, so the script passes through the injected runner
    // instead of the fake shell's answer.
    services.runAdmin = Shell::runAdminReading;
    StartupModel system{pools, testSettings().exclusions, services};
    ASSERT_TRUE(waitFor(system.scan()));
    ASSERT_EQ(system.items().size(), 1);

    const bool finished = waitFor(system.remove(system.items().first()));
    // The runner is reset before the assertions, because a failing ASSERT would return early and
    // leave it installed for other tests.
    AdminRunner::setRunner({});
    ASSERT_TRUE(finished);
    // The daemon's content is unchanged and the item is still listed, while elsewhere stays empty.
    EXPECT_EQ(system.message(), QStringLiteral("Not removed: 1 item(s) could not be removed even with admin rights."));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(TestDir::readAll(daemon), content);
    EXPECT_EQ(system.items().size(), 1);
    EXPECT_FALSE(TestDir::exists(trashInfo(QStringLiteral("x.plist")))); // the reserved name is given back
}

} // namespace
