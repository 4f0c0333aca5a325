#include "platform/Trash.h"
#include "removal/AdminPass.h"
#include "removal/AdminScript.h"
#include "removal/Exclusions.h"
#include "RemovalTestKit.h"

#include <gtest/gtest.h>

#include <QDir>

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

TEST_F(AdminPassTest, ScriptHasThePreludeThenOneMarkedLinePerItem)
{
    const QString odd = tree.createFile("Don't touch", 1);
    const QString plain = tree.createFile("plain.txt", 1);
    PlanItem forGood = planItem(plain);
    forGood.permanentOnly = true;

    const AdminScript script =
        AdminScript::build({planItem(odd), forGood}, {"launchctl bootout x", "true"}, true, kContext);
    const QStringList lines = script.text.split(u'\n');
    const QString quotedOdd = tree.path("Don'\\''t touch");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "launchctl bootout x");
    EXPECT_EQ(lines[1], "true");
    EXPECT_EQ(lines[2], QStringLiteral("( [ ! -e '%2' ] && [ ! -L '%2' ] && /bin/mv -n -T -- '%1' '%2'"
                                       " && [ ! -e '%1' ] && [ ! -L '%1' ] && /bin/chown -R -P 501:20 -- '%2' )"
                                       " && echo OK:0 || echo FAIL:0")
                            .arg(quotedOdd, trashed("Don'\\''t touch")));
    EXPECT_EQ(lines[3], "/bin/rm -rf -- '" + plain + "' && echo OK:1 || echo FAIL:1");
    EXPECT_FALSE(script.text.endsWith(u'\n'));
    EXPECT_TRUE(existsOnDisk(info("Don't touch"))); // the name is reserved before the run

    const AdminScript deleting = AdminScript::build({planItem(odd)}, {}, false, kContext);
    EXPECT_EQ(deleting.text, "/bin/rm -rf -- '" + quotedOdd + "' && echo OK:0 || echo FAIL:0");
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
                            "new\nline", "`touch PWNED2`", "-rf"};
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
    struct Case
    {
        QString output;
        int status;
        QSet<QUrl> removed;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"OK:0\nFAIL:1\n", 0, {items[0].url}, "1 item(s) could not be removed even with admin rights."},
        {"OK:0\rOK:1\r", 0, {items[0].url, items[1].url}, std::nullopt},
        {"noise\r\nOK:1", 0, {items[1].url}, "1 item(s) could not be removed even with admin rights."},
        {"OK:7\nOK: 0\nxOK:1\n", 0, {}, "2 item(s) could not be removed even with admin rights."},
        {"OK:0\n", 127, {}, "pkexec: not authorised"},
    };
    for (const Case& c : cases) {
        admin.reply(c.output, c.status, "pkexec: not authorised\nmore\n");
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
    EXPECT_EQ(AdminPass::okIndices("FAIL:0\nOK:12\n\nOK:x\nOK:1 \n OK:2"), (QSet<int>{12}));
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

TEST_F(AdminPassTest, AnItemThatMovedButFailedLaterKeepsItsInfoFile)
{
    const QString source = tree.createFile("report.txt", 3);
    const AdminScript::Context badOwner{1700000000, 4294967295u, 0}; // chown refuses this uid
    const AdminPass::Result result = runThroughShell(AdminScript::build({planItem(source)}, {}, true, badOwner));
    EXPECT_EQ(result.failed.size(), 1);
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
    EXPECT_EQ(script.text, "/bin/rm -rf -- '" + tree.path("real/file.txt") + "' && echo OK:2 || echo FAIL:2");

    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, (QList<QUrl>{items[0].url, items[1].url}));
    EXPECT_EQ(result.removed, QSet<QUrl>{items[2].url});
    EXPECT_TRUE(existsOnDisk(tree.path("keep/precious.txt")));
    EXPECT_EQ(result.entries[0].originalPath, tree.path("toReal/file.txt"));
}

} // namespace
