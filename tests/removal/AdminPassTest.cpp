#include "platform/Trash.h"
#include "removal/AdminHelper.h"
#include "removal/AdminPass.h"
#include "removal/AdminScript.h"
#include "removal/Exclusions.h"
#include "RemovalTestKit.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const AdminScript::Context kContext{1700000000, 501, 20};

class AdminPassTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    QString trashed(const QString& name) const { return Trash::filesFolder() + u'/' + name; }
    QString info(const QString& name) const { return Trash::infoFolder() + u'/' + name + ".trashinfo"; }

    AdminPass::Result runThroughShell(const AdminScript& script)
    {
        return AdminPass::read(script, Shell::runAdmin(script.text), QStringLiteral("Uninstaller"));
    }

    TestDir home;
    TestDir tree;
    FakeAdmin admin;
};

TEST_F(AdminPassTest, ScriptHasThePreludeThenOneRunOfTheHelper)
{
    const QString odd = tree.createFile("Don't touch", 1);
    const QString plain = tree.createFile("plain.txt", 1);
    PlanItem forGood = planItem(plain);
    forGood.permanentOnly = true;

    const AdminScript script =
        AdminScript::build({planItem(odd), forGood}, {"launchctl bootout x", "echo 'a b'"}, true, kContext);
    const QStringList lines = script.text.split(u'\n');
    const QString files = Trash::filesFolder();
    const QString quotedOdd = tree.path() + "/Don'\\''t touch'";
    const AdminHelper::Session session = AdminHelper::Session::current(501, 20);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "/bin/sh -c 'launchctl bootout x' </dev/null >&2");
    EXPECT_EQ(lines[1], "/bin/sh -c 'echo '\\''a b'\\''' </dev/null >&2");
    // One run of the helper: never a root rm, mv, chown or find over a tree.
    EXPECT_EQ(lines[2], "'" + kContext.helper + "' '--remove-as-admin' '--uid' '501' '--gid' '20' '--home' '"
                            + session.home + "' '--settings' '" + session.settingsFolder + "' '--data' '"
                            + session.dataHome + "' 'trash' '0' '" + quotedOdd + " '" + files
                            + "' 'Don'\\''t touch' 'delete' '1' '" + plain + "'");
    EXPECT_FALSE(script.text.endsWith(u'\n'));
    EXPECT_TRUE(existsOnDisk(info("Don't touch"))); // the name is reserved before the run

    const AdminScript deleting = AdminScript::build({planItem(odd)}, {}, false, kContext);
    EXPECT_TRUE(deleting.text.endsWith("'delete' '0' '" + quotedOdd));
    EXPECT_FALSE(deleting.itemLines[0].destination.isValid());
}

TEST_F(AdminPassTest, TakenTrashNamesGetTheTimeAndIndex)
{
    QDir().mkpath(Trash::filesFolder());
    home.createFile(trashed("a.log").mid(home.path().size() + 1));
    home.createDir(trashed("Caches").mid(home.path().size() + 1));
    const QList<PlanItem> items{
        planItem(tree.createDir("x/Caches")),         planItem(tree.createFile("x/free.txt")),
        planItem(tree.createFile("y/free.txt")),      planItem(tree.createFile("x/a.log")),
        planItem(tree.createFile("x/.bashrc")),
    };
    const AdminScript script = AdminScript::build(items, {}, true, kContext);
    const QStringList expected{"Caches 1700000000-0", "free.txt", "free 1700000000-2.txt",
                               "a 1700000000-3.log", ".bashrc"};
    ASSERT_EQ(script.itemLines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(script.itemLines[i].inScript);
        EXPECT_EQ(script.itemLines[i].destination.trashedPath, trashed(expected[i]));
    }
}

TEST_F(AdminPassTest, OddPathsReachTheToolsUnchanged)
{
    const QStringList names{"it's here", "two  spaces", "$(touch PWNED)", "back\\slash\\", "say \"hi\"",
                            "new\nline", "`touch PWNED2`", "-rf", "%1 %2", "ends in a line break\n"};
    QList<PlanItem> items;
    for (const QString& name : names) {
        items.append(planItem(tree.createFile("odd dir/" + name + "/f.txt", 3) .chopped(6), 3));
        items.last().permanentOnly = items.size() % 2 == 0;
    }
    const AdminScript script = AdminScript::build(items, {}, true, AdminScript::Context::current());
    const AdminPass::Result result = runThroughShell(script);

    EXPECT_TRUE(result.failed.isEmpty()) << admin.scripts().join("\n").toStdString();
    EXPECT_EQ(result.removed.size(), names.size());
    EXPECT_EQ(result.freed, 3 * names.size());
    EXPECT_EQ(result.message, std::nullopt);
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(existsOnDisk(items[i].path())) << names[i].toStdString();
        const bool toTrash = !items[i].permanentOnly;
        EXPECT_EQ(existsOnDisk(trashed(names[i]) + "/f.txt"), toTrash) << names[i].toStdString();
        EXPECT_EQ(existsOnDisk(info(names[i])), toTrash) << names[i].toStdString();
        EXPECT_EQ(result.entries[i].trashedPath.has_value(), toTrash);
        EXPECT_EQ(result.entries[i].module, "Uninstaller");
        EXPECT_EQ(result.entries[i].canRestore(), toTrash) << names[i].toStdString();
    }
    EXPECT_TRUE(QDir(tree.path("odd dir")).isEmpty());
    EXPECT_FALSE(existsOnDisk(QDir::current().filePath("PWNED")));
    EXPECT_FALSE(existsOnDisk(QDir::current().filePath("PWNED2")));
}

TEST_F(AdminPassTest, CancelledPromptFailsEveryItem)
{
    const QList<PlanItem> items{planItem(tree.createFile("a.txt")), planItem(tree.createFile("b.txt"))};
    admin.dismissPrompt();
    const AdminScript script = AdminScript::build(items, {}, true, kContext);
    const AdminPass::Result result = runThroughShell(script);

    EXPECT_EQ(result.failed, (QList<QUrl>{items[0].url, items[1].url}));
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_TRUE(result.entries.isEmpty());
    EXPECT_EQ(result.freed, 0);
    EXPECT_EQ(result.message, "Cancelled — the admin password is needed to remove system-owned items.");
    EXPECT_FALSE(existsOnDisk(info("a.txt")));
    EXPECT_FALSE(existsOnDisk(info("b.txt")));

    const AdminScript preludeOnly = AdminScript::build({}, {"true"}, true, kContext);
    EXPECT_EQ(runThroughShell(preludeOnly).message, AdminPass::kCancelledMessage);
}

TEST_F(AdminPassTest, ItemsWithoutTheirOkLineFail)
{
    const QList<PlanItem> items{planItem(tree.createFile("a.txt"), 4), planItem(tree.createFile("b.txt"), 6)};
    const QString notRemoved = QStringLiteral("1 item(s) could not be removed even with admin rights.");
    struct Case
    {
        QString output;
        int status;
        QString stdErr;
        QSet<QUrl> removed;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"OK:0\nFAIL:1\n", 0, {}, {items[0].url}, notRemoved},
        {"OK:0\rOK:1\r", 0, {}, {items[0].url, items[1].url}, std::nullopt},
        {"noise\r\nOK:1", 0, {}, {items[1].url}, notRemoved},
        {"OK:7\nOK: 0\nxOK:1\nMOVED: 0\n", 0, {}, {}, "2 item(s) could not be removed even with admin rights."},
        // The script stopped part-way: what it reported before still counts.
        {"OK:0\n", 2, "sh: 3: Killed\nmore\n", {items[0].url}, "sh: 3: Killed"},
        {"", 127, "pkexec: not authorised\n", {}, "pkexec: not authorised"},
        // Moved, but the change of owner failed: gone from its place all the same.
        {"MOVED:0\nFAIL:0\nMOVED:1\nOK:1\n", 0, {}, {items[0].url, items[1].url},
         "1 item(s) went to the Trash but could not be given back to you."},
        {"MOVED:0\nFAIL:0\nFAIL:1\n", 0, {}, {items[0].url},
         notRemoved + " 1 item(s) went to the Trash but could not be given back to you."},
    };
    for (const Case& c : cases) {
        admin.reply(c.output, c.status, c.stdErr);
        const AdminPass::Result result = runThroughShell(AdminScript::build(items, {}, true, kContext));
        EXPECT_EQ(result.removed, c.removed) << c.output.toStdString();
        EXPECT_EQ(result.message, c.message) << c.output.toStdString();
        EXPECT_EQ(result.failed.size() + result.removed.size(), 2);
        EXPECT_EQ(result.entries.size(), c.removed.size());
        EXPECT_EQ(existsOnDisk(info("a.txt")), c.removed.contains(items[0].url));
        EXPECT_EQ(existsOnDisk(info("b.txt")), c.removed.contains(items[1].url));
        Trash::release({trashed("a.txt"), info("a.txt")});
        Trash::release({trashed("b.txt"), info("b.txt")});
    }
}

TEST_F(AdminPassTest, OutputLinesSplitOnEveryLineBreak)
{
    EXPECT_EQ(AdminPass::okIndices(QString("OK:1\u2028OK:2\u2029OK:3\x0bOK:4\x0cOK:5\u0085OK:6")),
              (QSet<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(AdminPass::okIndices("FAIL:0\nOK:12\n\nOK:x\nOK:1 \n OK:2\nMOVED:3"), (QSet<int>{12}));
    EXPECT_EQ(AdminPass::movedIndices("MOVED:3\rOK:4\nMOVED:x\nxMOVED:5"), (QSet<int>{3}));
}

TEST_F(AdminPassTest, AMoveNeverReplacesWhatTookTheDestination)
{
    const QString source = tree.createFile("report.txt", 3);
    const AdminScript script = AdminScript::build({planItem(source)}, {}, true, kContext);
    const QString destination = script.itemLines[0].destination.trashedPath;
    home.createFile(destination.mid(home.path().size() + 1), QByteArray("other"));

    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, QList<QUrl>{planItem(source).url});
    EXPECT_TRUE(existsOnDisk(source));
    EXPECT_FALSE(existsOnDisk(info("report.txt")));
    QFile other(destination);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "other");
}

TEST_F(AdminPassTest, AMovedItemWhoseOwnerCouldNotBeChangedCountsAsRemoved)
{
    const QString source = tree.createFile("report.txt", 3);
    const AdminScript::Context badOwner{1700000000, 4294967295u, 0}; // chown refuses this uid
    const AdminPass::Result result = runThroughShell(AdminScript::build({planItem(source, 3)}, {}, true, badOwner));
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_EQ(result.removed, QSet<QUrl>{planItem(source).url});
    EXPECT_EQ(result.freed, 3);
    ASSERT_EQ(result.entries.size(), 1);
    EXPECT_EQ(result.entries[0].trashedPath, trashed("report.txt"));
    EXPECT_EQ(result.message, "1 item(s) went to the Trash but could not be given back to you.");
    EXPECT_FALSE(existsOnDisk(source));
    EXPECT_TRUE(existsOnDisk(trashed("report.txt")));
    EXPECT_TRUE(existsOnDisk(info("report.txt")));
}

TEST_F(AdminPassTest, TheScriptActsOnlyOnCheckedPaths)
{
    tree.createFile("keep/precious.txt", 3);
    tree.createFile("real/file.txt", 3);
    Exclusions::add(tree.path("keep"));
    tree.createSymlink(tree.path("keep"), "toKeep");
    tree.createSymlink(tree.path("real"), "toReal");
    const QList<PlanItem> items{planItem(tree.path("toKeep/precious.txt")), planItem(tree.path("gone/x")),
                                planItem(tree.path("toReal/file.txt"))};

    const AdminScript script = AdminScript::build(items, {}, false, kContext);
    EXPECT_FALSE(script.itemLines[0].inScript);
    EXPECT_FALSE(script.itemLines[1].inScript);
    EXPECT_EQ(script.text.count(u'\n'), 0);
    // The helper gets the path through the real folder, never the link.
    EXPECT_TRUE(script.text.endsWith("'delete' '2' '" + tree.path("real/file.txt") + "'"));

    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, (QList<QUrl>{items[0].url, items[1].url}));
    EXPECT_EQ(result.removed, QSet<QUrl>{items[2].url});
    EXPECT_TRUE(existsOnDisk(tree.path("keep/precious.txt")));
    EXPECT_EQ(result.entries[0].originalPath, tree.path("toReal/file.txt"));
}

// ~/.cache linked into a protected folder (here the application's own, under the
// temporary tree): the item behind the link never reaches the script.
TEST_F(AdminPassTest, AProtectedFolderReachedThroughAHomeLinkIsNeverInTheScript)
{
    const QString app = tree.createFile("app/bin/tool", 3);
    const ProtectedAsOwnBundle protectedApp(tree.path("app"));
    home.createSymlink(tree.path("app"), ".cache");
    for (const bool toTrash : {true, false}) {
        const AdminScript script = AdminScript::build({planItem(home.path(".cache/bin"))}, {}, toTrash, kContext);
        EXPECT_FALSE(script.itemLines[0].inScript);
        EXPECT_TRUE(script.text.isEmpty());
        EXPECT_EQ(AdminPass::read(script, std::nullopt, "Cleanup").failed.size(), 1);
    }
    EXPECT_TRUE(existsOnDisk(app));
}

// A hard link inside a moved folder shares its file with a place outside the Trash:
// handing it to the user would hand over that file too.
TEST_F(AdminPassTest, HardLinksInsideAMovedFolderKeepTheirOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing owners needs root";
    const QString live = tree.createFile("etc/live.conf", 3);
    tree.createFile("box/own.txt", 3);
    const QByteArray link = QFile::encodeName(tree.path("box/link.conf"));
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), link.constData()), 0);
    const AdminScript::Context context{1700000000, 4242, 4343};

    const AdminPass::Result result =
        runThroughShell(AdminScript::build({planItem(tree.path("box"))}, {}, true, context));
    ASSERT_EQ(result.removed.size(), 1) << admin.scripts().join("\n").toStdString();
    EXPECT_EQ(result.message, std::nullopt);
    const auto ownerOf = [](const QString& path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? std::pair{st.st_uid, st.st_gid}
                                                                      : std::pair{uid_t(-1), gid_t(-1)};
    };
    EXPECT_EQ(ownerOf(trashed("box")), std::pair(uid_t(4242), gid_t(4343)));
    EXPECT_EQ(ownerOf(trashed("box/own.txt")), std::pair(uid_t(4242), gid_t(4343)));
    EXPECT_EQ(ownerOf(trashed("box/link.conf")), std::pair(uid_t(0), gid_t(0)));
    EXPECT_EQ(ownerOf(live), std::pair(uid_t(0), gid_t(0)));
}

// The password prompt stands between the checks and the script: a folder swapped
// for a link meanwhile makes the line fail instead of acting where the link leads.
TEST_F(AdminPassTest, AFolderSwappedForALinkDuringThePromptMakesTheLineFail)
{
    const auto swapForLink = [](const QString& folder, const QString& target) {
        return [folder, target] {
            QDir().rename(folder, folder + "-before");
            QFile::link(target, folder);
        };
    };
    struct Case
    {
        const char* name;
        bool toTrash;
        bool swapTrash; // the Trash's files folder instead of the item's folder
    };
    const Case cases[] = {{"deletion", false, false}, {"move", true, false}, {"Trash folder", true, true}};
    for (const Case& c : cases) {
        TestDir dir;
        const QString item = dir.createFile("box/target.txt", 3);
        const QString elsewhere = dir.createFile("elsewhere/target.txt", 3);
        const AdminScript script = AdminScript::build({planItem(item)}, {}, c.toTrash, kContext);
        ASSERT_TRUE(script.itemLines[0].inScript) << c.name;
        admin.beforeRun(c.swapTrash ? swapForLink(Trash::filesFolder(), dir.path("elsewhere"))
                                    : swapForLink(dir.path("box"), dir.path("elsewhere")));

        const AdminPass::Result result = runThroughShell(script);
        EXPECT_TRUE(result.removed.isEmpty()) << c.name;
        EXPECT_EQ(result.failed.size(), 1) << c.name;
        EXPECT_TRUE(existsOnDisk(elsewhere)) << c.name;
        EXPECT_TRUE(existsOnDisk(dir.path(c.swapTrash ? "box/target.txt" : "box-before/target.txt"))) << c.name;
        EXPECT_EQ(QDir(dir.path("elsewhere")).entryList(QDir::Files), QStringList{"target.txt"}) << c.name;
        if (c.swapTrash) {
            QFile::remove(Trash::filesFolder());
            QDir().rename(Trash::filesFolder() + "-before", Trash::filesFolder());
        }
    }
}

// Each prelude line runs on its own: an unbalanced quote cannot turn an item's name
// into a command, and nothing it prints passes for a marker.
TEST_F(AdminPassTest, PreludeLinesNeitherChangeTheItemLinesNorPrintMarkers)
{
    for (const QString& preludeLine : {QStringLiteral("echo OK:1"), QStringLiteral("echo \"")}) {
        TestDir dir;
        PlanItem named = planItem(dir.createFile("a\"; echo OK:1; b'", 3));
        named.permanentOnly = true;
        const PlanItem blocked = planItem(dir.createFile("blocked.txt", 3));
        const AdminScript script = AdminScript::build({named, blocked}, {preludeLine}, true, kContext);
        home.createFile(script.itemLines[1].destination.trashedPath.mid(home.path().size() + 1), QByteArray("x"));

        const AdminPass::Result result = runThroughShell(script);
        EXPECT_EQ(result.removed, QSet<QUrl>{named.url}) << preludeLine.toStdString();
        EXPECT_EQ(result.failed, QList<QUrl>{blocked.url}) << preludeLine.toStdString();
        EXPECT_FALSE(existsOnDisk(named.path())) << preludeLine.toStdString();
        EXPECT_TRUE(existsOnDisk(blocked.path())) << preludeLine.toStdString();
        QFile::remove(trashed("blocked.txt"));
    }
}

TEST_F(AdminPassTest, AMissingItemIsNotReportedAsDeleted)
{
    const PlanItem missing = planItem(tree.path("gone.txt"), 5);
    const PlanItem dangling = planItem(tree.createSymlink(tree.path("nowhere"), "dangling"), 1);
    const AdminPass::Result result = runThroughShell(AdminScript::build({missing, dangling}, {}, false, kContext));
    EXPECT_EQ(result.failed, QList<QUrl>{missing.url});
    EXPECT_EQ(result.removed, QSet<QUrl>{dangling.url});
    EXPECT_EQ(result.freed, 1);
    EXPECT_FALSE(existsOnDisk(dangling.path()));
}

// Trashed again, an item would stay in the Trash under a second name with an info
// file pointing into the Trash; it is deleted, with its info file.
TEST_F(AdminPassTest, ItemsInTheTrashAreDeletedWithTheirInfoFile)
{
    const QString file = Trash::moveToTrash(tree.createFile("old.log", 3)).path;
    const QString folder = Trash::moveToTrash(tree.createFile("old dir/inner.txt", 3).chopped(10)).path;
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(folder.isEmpty());
    const QList<PlanItem> items{planItem(file), planItem(folder + "/inner.txt")};

    const AdminPass::Result result = runThroughShell(AdminScript::build(items, {}, true, kContext));
    EXPECT_EQ(result.removed, (QSet<QUrl>{items[0].url, items[1].url}));
    ASSERT_EQ(result.entries.size(), 2);
    EXPECT_EQ(result.entries[0].trashedPath, std::nullopt);
    EXPECT_EQ(result.entries[1].trashedPath, std::nullopt);
    EXPECT_FALSE(existsOnDisk(info("old.log")));
    EXPECT_TRUE(existsOnDisk(info("old dir"))); // the folder itself is still there
    EXPECT_EQ(QDir(Trash::filesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old dir"});
    EXPECT_EQ(QDir(Trash::infoFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"old dir.trashinfo"});
}

// The brimstack executable itself serves as the helper: it removes exactly what it is
// given, prints the markers, and refuses a malformed request outright.
TEST_F(AdminPassTest, TheBrimstackExecutableRunsAsTheHelper)
{
    const QString binary = qEnvironmentVariable("BRIMSTACK_BIN");
    if (binary.isEmpty())
        GTEST_SKIP() << "BRIMSTACK_BIN is not set";
    const QString file = tree.createFile("doomed.txt", 3);
    const AdminHelper::Session session = AdminHelper::Session::current(::getuid(), ::getgid());
    QProcess helper;
    helper.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), AdminHelper::commandLine(binary, session, {{4, file, {}, {}}})});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(helper.readAllStandardOutput(), "OK:4\n");
    EXPECT_FALSE(existsOnDisk(file));

    helper.start(binary, {QString::fromLatin1(AdminHelper::kSwitch), QStringLiteral("--uid")});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 2);
    EXPECT_TRUE(helper.readAllStandardOutput().isEmpty());
}

} // namespace
