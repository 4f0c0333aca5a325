/*
 * Tests how an admin removal pass is built and read back. AdminScript::build turns plan items and
 * prelude commands into script text and a request. The text has one shell line per prelude command
 * and one line that runs the helper. The items go to the helper as NUL-terminated words on its
 * standard input. AdminPass::read then matches the OK, MOVED and FAIL markers in the run's output
 * to item indices, to sort items into removed, failed and trashed. The fixture makes a temporary
 * folder the home, creates items in a second temporary tree, and configures a FakeAdmin member to
 * dismiss the prompt, dictate a reply or run a step before the script.
 */
#include "platform/files/Trash.h"
#include "removal/AdminHelper.h"
#include "removal/AdminPass.h"
#include "removal/AdminScript.h"
#include "removal/Exclusions.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared context for most tests: 501 and 20 reappear as the --uid and --gid values in the request,
// and the first field reappears in taken Trash names, as in "Caches 1700000000-0".
const AdminScript::Context kContext{1700000000, 501, 20};

// The helper's request as its words (each ends in a NUL).
QStringList requestWords(const QByteArray& input)
{
    QStringList words;
    // Without a final NUL the whole request yields one marker word, so a comparison fails visibly
    // instead of silently dropping a partial last word.
    if (!input.endsWith('\0'))
        return {QStringLiteral("<unterminated>")};
    // chopped(1) removes the last NUL so split gives no trailing empty word: "a\0b\0" becomes
    // "a\0b", then ["a", "b"].
    for (const QByteArray& word : input.chopped(1).split('\0'))
        words.append(QFile::decodeName(word));
    return words;
}

class AdminPassTest : public ::testing::Test
{
protected:
    // Making the temporary folder the home before each test puts the Trash under it, which is why
    // later tests turn Trash paths into home-relative ones with mid(home.path().size() + 1).
    void SetUp() override { home.becomeHome(); }

    QString trashed(const QString& name) const { return Trash::filesFolder() + u'/' + name; }
    // The info file is the trashed name plus ".trashinfo", ten bytes longer; the long-name test
    // relies on this.
    QString info(const QString& name) const { return Trash::infoFolder() + u'/' + name + QStringLiteral(".trashinfo"); }

    AdminPass::Result runThroughShell(const AdminScript& script)
    {
        // Runs the script text with its request on standard input, then reads the outcome with the
        // module name "Uninstaller", which the entries carry.
        return AdminPass::read(script, Shell::runAdminReading(script.text, script.input), QStringLiteral("Uninstaller"));
    }

    TestDir home;
    // Items are created here, apart from the home, so the Trash and the items never share a
    // folder.
    TestDir tree;
    // Tests configure this before a run: dismissPrompt, reply with output, status and stderr, or
    // beforeRun with a step that runs before the script.
    FakeAdmin admin;
};

TEST_F(AdminPassTest, ScriptHasThePreludeThenOneRunOfTheHelper)
{
    const QString odd = tree.createFile(QStringLiteral("Don't touch"), 1);
    const QString plain = tree.createFile(QStringLiteral("plain.txt"), 1);
    PlanItem forGood = planItem(plain);
    // permanentOnly makes this item a delete entry although the script is built with toTrash true.
    forGood.permanentOnly = true;

    // Arguments: the items, the prelude commands, whether to move to the Trash, the exclusions,
    // and the context.
    const AdminScript script =
        AdminScript::build({planItem(odd), forGood}, {QStringLiteral("launchctl bootout x"), QStringLiteral("echo 'a b'")}, true, testSettings().exclusions, kContext);
    const QStringList lines = script.text.split(u'\n');
    const QString files = Trash::filesFolder();
    const AdminHelper::Session session = AdminHelper::Session::current(501, 20, testSettings().defaults.folder());
    // Two prelude lines plus one helper line; no line per item.
    ASSERT_EQ(lines.size(), 3);
    // Each prelude command runs in its own sh with standard input from /dev/null and standard
    // output sent to stderr, so it can neither read the helper's request nor print a marker.
    EXPECT_EQ(lines[0], QStringLiteral("/bin/sh -c 'launchctl bootout x' </dev/null >&2"));
    // An embedded single quote becomes '\'': close the quote, an escaped quote, reopen.
    EXPECT_EQ(lines[1], QStringLiteral("/bin/sh -c 'echo '\\''a b'\\''' </dev/null >&2"));
    // One run of the helper: never a root rm, mv, chown or find over a tree. The
    // items reach it on its standard input, none in the script.
    EXPECT_EQ(lines[2], QStringLiteral("'") + kContext.helper + QStringLiteral("' '--remove-as-admin'"));
    // Ten session words first, then per item its kind, its index and its path; a Trash item adds
    // the files folder and its reserved name. Here odd has index 0 and plain index 1.
    EXPECT_EQ(requestWords(script.input),
              (QStringList{QStringLiteral("--uid"), QStringLiteral("501"), QStringLiteral("--gid"), QStringLiteral("20"),
                           QStringLiteral("--home"), session.home, QStringLiteral("--settings"), session.settingsFolder,
                           QStringLiteral("--data"), session.dataHome, QStringLiteral("trash"), QStringLiteral("0"), odd, files,
                           QStringLiteral("Don't touch"), QStringLiteral("delete"), QStringLiteral("1"), plain}));
    EXPECT_FALSE(script.text.endsWith(u'\n'));
    EXPECT_TRUE(existsOnDisk(info(QStringLiteral("Don't touch")))); // the name is reserved before the run

    const AdminScript deleting = AdminScript::build({planItem(odd)}, {}, false, testSettings().exclusions, kContext);
    // mid(10) skips the ten session words (five flags, each with its value).
    EXPECT_EQ(requestWords(deleting.input).mid(10), (QStringList{QStringLiteral("delete"), QStringLiteral("0"), odd}));
    // A deletion reserves no Trash name, so its destination is invalid.
    EXPECT_FALSE(deleting.itemLines[0].destination.isValid());
}

TEST_F(AdminPassTest, TakenTrashNamesGetTheTimeAndIndex)
{
    QDir().mkpath(Trash::filesFolder());
    // Occupies the names a.log and Caches in the Trash before the build.
    home.createFile(trashed(QStringLiteral("a.log")).mid(home.path().size() + 1));
    home.createDir(trashed(QStringLiteral("Caches")).mid(home.path().size() + 1));
    const QList<PlanItem> items{
        planItem(tree.createDir(QStringLiteral("x/Caches"))),         planItem(tree.createFile(QStringLiteral("x/free.txt"))),
        planItem(tree.createFile(QStringLiteral("y/free.txt"))),      planItem(tree.createFile(QStringLiteral("x/a.log"))),
        planItem(tree.createFile(QStringLiteral("x/.bashrc"))),
    };
    const AdminScript script = AdminScript::build(items, {}, true, testSettings().exclusions, kContext);
    // A taken name gets " <first context field>-<item index>" before its extension. Caches is item
    // 0. The second free.txt is item 2 and clashes with the name the first free.txt claimed in
    // this same build. a.log is item 3. .bashrc is free and kept as is.
    const QStringList expected{QStringLiteral("Caches 1700000000-0"), QStringLiteral("free.txt"), QStringLiteral("free 1700000000-2.txt"),
                               QStringLiteral("a 1700000000-3.log"), QStringLiteral(".bashrc")};
    ASSERT_EQ(script.itemLines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(script.itemLines[i].inScript);
        EXPECT_EQ(script.itemLines[i].destination.trashedPath, trashed(expected[i]));
    }
}

TEST_F(AdminPassTest, OddPathsReachTheToolsUnchanged)
{
    // Names with quotes, command substitution, backslashes, line breaks, a leading dash and
    // placeholders; each must reach the helper byte for byte.
    const QStringList names{QStringLiteral("it's here"), QStringLiteral("two  spaces"), QStringLiteral("$(touch PWNED)"), QStringLiteral("back\\slash\\"), QStringLiteral("say \"hi\""),
                            QStringLiteral("new\nline"), QStringLiteral("`touch PWNED2`"), QStringLiteral("-rf"), QStringLiteral("%1 %2"), QStringLiteral("ends in a line break\n")};
    QList<PlanItem> items;
    for (const QString& name : names) {
        // Creates "odd dir/NAME/f.txt" of 3 bytes. chopped(6) strips "/f.txt", so each item is the
        // folder NAME with a planned size of 3.
        items.append(planItem(tree.createFile(QStringLiteral("odd dir/") + name + QStringLiteral("/f.txt"), 3) .chopped(6), 3));
        // size() is taken after the append, so items 1, 3, 5 and so on are deleted for good and
        // the others go to the Trash.
        items.last().permanentOnly = items.size() % 2 == 0;
    }
    // The real context, so that handing trashed items back to the current user can succeed.
    const AdminScript script = AdminScript::build(items, {}, true, testSettings().exclusions, AdminScript::Context::current());
    const AdminPass::Result result = runThroughShell(script);

    // On failure, prints the scripts the fake admin received.
    EXPECT_TRUE(result.failed.isEmpty()) << admin.scripts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(result.removed.size(), names.size());
    // Ten items of 3 bytes each free 30.
    EXPECT_EQ(result.freed, 3 * names.size());
    EXPECT_EQ(result.message, std::nullopt);
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(existsOnDisk(items[i].path())) << names[i].toStdString();
        const bool toTrash = !items[i].permanentOnly;
        EXPECT_EQ(existsOnDisk(trashed(names[i]) + QStringLiteral("/f.txt")), toTrash) << names[i].toStdString();
        EXPECT_EQ(existsOnDisk(info(names[i])), toTrash) << names[i].toStdString();
        EXPECT_EQ(result.entries[i].trashedPath.has_value(), toTrash);
        EXPECT_EQ(result.entries[i].module, QStringLiteral("Uninstaller"));
        EXPECT_EQ(result.entries[i].canRestore(), toTrash) << names[i].toStdString();
    }
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("odd dir"))).isEmpty());
    // No command written into a name ran in the working folder.
    EXPECT_FALSE(existsOnDisk(QDir::current().filePath(QStringLiteral("PWNED"))));
    EXPECT_FALSE(existsOnDisk(QDir::current().filePath(QStringLiteral("PWNED2"))));
}

TEST_F(AdminPassTest, CancelledPromptFailsEveryItem)
{
    const QList<PlanItem> items{planItem(tree.createFile(QStringLiteral("a.txt"))), planItem(tree.createFile(QStringLiteral("b.txt")))};
    // Every later run in this test sees a dismissed prompt.
    admin.dismissPrompt();
    const AdminScript script = AdminScript::build(items, {}, true, testSettings().exclusions, kContext);
    const AdminPass::Result result = runThroughShell(script);

    // Every item fails, in plan order.
    EXPECT_EQ(result.failed, (QList<QUrl>{items[0].url, items[1].url}));
    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_TRUE(result.entries.isEmpty());
    EXPECT_EQ(result.freed, 0);
    EXPECT_EQ(result.message, QStringLiteral("Cancelled — the admin password is needed to remove system-owned items."));
    // The info files that build reserved are removed again when the prompt is dismissed.
    EXPECT_FALSE(existsOnDisk(info(QStringLiteral("a.txt"))));
    EXPECT_FALSE(existsOnDisk(info(QStringLiteral("b.txt"))));

    // With no items at all, a dismissed prompt before the prelude still gives the cancel message.
    const AdminScript preludeOnly = AdminScript::build({}, {QStringLiteral("true")}, true, testSettings().exclusions, kContext);
    EXPECT_EQ(runThroughShell(preludeOnly).message, AdminPass::kCancelledMessage);
}

TEST_F(AdminPassTest, ItemsWithoutTheirOkLineFail)
{
    // Sizes 4 and 6; item indices are 0 and 1.
    const QList<PlanItem> items{planItem(tree.createFile(QStringLiteral("a.txt")), 4), planItem(tree.createFile(QStringLiteral("b.txt")), 6)};
    const QString notRemoved = QStringLiteral("1 item(s) could not be removed even with admin rights.");
    struct Case
    {
        QString output;
        int status;
        QString stdErr;
        QSet<QUrl> removed;
        std::optional<QString> message;
    };
    // Cases: lone CR and CRLF breaks count as breaks. OK:7 is out of range, and "OK: 0", "xOK:1"
    // and "MOVED: 0" are not exact markers, so both items fail. A non-zero status takes the first
    // stderr line as the message. A MOVED item counts as removed even when a FAIL follows it.
    const Case cases[] = {
        {QStringLiteral("OK:0\nFAIL:1\n"), 0, {}, {items[0].url}, notRemoved},
        {QStringLiteral("OK:0\rOK:1\r"), 0, {}, {items[0].url, items[1].url}, std::nullopt},
        {QStringLiteral("noise\r\nOK:1"), 0, {}, {items[1].url}, notRemoved},
        {QStringLiteral("OK:7\nOK: 0\nxOK:1\nMOVED: 0\n"), 0, {}, {}, QStringLiteral("2 item(s) could not be removed even with admin rights.")},
        // The script stopped part-way: what it reported before still counts.
        {QStringLiteral("OK:0\n"), 2, QStringLiteral("sh: 3: Killed\nmore\n"), {items[0].url}, QStringLiteral("sh: 3: Killed")},
        {QStringLiteral(""), 127, QStringLiteral("pkexec: not authorised\n"), {}, QStringLiteral("pkexec: not authorised")},
        // Moved, but the change of owner failed: gone from its place all the same.
        {QStringLiteral("MOVED:0\nFAIL:0\nMOVED:1\nOK:1\n"), 0, {}, {items[0].url, items[1].url},
         QStringLiteral("1 item(s) went to the Trash but could not be given back to you.")},
        {QStringLiteral("MOVED:0\nFAIL:0\nFAIL:1\n"), 0, {}, {items[0].url},
         notRemoved + QStringLiteral(" 1 item(s) went to the Trash but could not be given back to you.")},
    };
    for (const Case& c : cases) {
        // The fake's reply for this case: its output, its exit status and its stderr.
        admin.reply(c.output, c.status, c.stdErr);
        const AdminPass::Result result = runThroughShell(AdminScript::build(items, {}, true, testSettings().exclusions, kContext));
        EXPECT_EQ(result.removed, c.removed) << c.output.toStdString();
        EXPECT_EQ(result.message, c.message) << c.output.toStdString();
        // Each item ends in exactly one of failed or removed.
        EXPECT_EQ(result.failed.size() + result.removed.size(), 2);
        EXPECT_EQ(result.entries.size(), c.removed.size());
        // An info file stays only for an item that counts as removed.
        EXPECT_EQ(existsOnDisk(info(QStringLiteral("a.txt"))), c.removed.contains(items[0].url));
        EXPECT_EQ(existsOnDisk(info(QStringLiteral("b.txt"))), c.removed.contains(items[1].url));
        // Frees the reserved names so the next case builds with the same Trash names instead of
        // suffixed ones.
        Trash::release({trashed(QStringLiteral("a.txt")), info(QStringLiteral("a.txt"))});
        Trash::release({trashed(QStringLiteral("b.txt")), info(QStringLiteral("b.txt"))});
    }
}

// A name of 250 bytes fits a folder, but its info file's name (NAME.trashinfo)
// passes the 255 bytes a file system allows: the item cannot go to the Trash, and
// the pass says so rather than that admin rights did not help.
TEST_F(AdminPassTest, ANameTooLongForTheTrashSaysSo)
{
    // 250 bytes plus ".trashinfo" makes 260, past the 255 allowed.
    const QString longName = QString(250, u'n');
    const PlanItem tooLong = planItem(tree.createFile(QStringLiteral("a/") + longName, 3));
    const PlanItem fine = planItem(tree.createFile(QStringLiteral("b/fine.txt"), 3));
    // Never created, so the helper cannot remove it.
    const PlanItem missing = planItem(tree.path(QStringLiteral("gone.txt")));

    const AdminScript script = AdminScript::build({tooLong, fine}, {}, true, testSettings().exclusions, kContext);
    EXPECT_TRUE(script.itemLines[0].nameTooLong);
    // The item is caught at build time and never reaches the helper.
    EXPECT_FALSE(script.itemLines[0].inScript);
    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, QList<QUrl>{tooLong.url});
    EXPECT_EQ(result.removed, QSet<QUrl>{fine.url});
    EXPECT_EQ(result.message, AdminPass::kNameTooLongMessage);
    EXPECT_EQ(result.message, QStringLiteral("The name is too long for the Trash."));
    EXPECT_TRUE(existsOnDisk(tooLong.path()));

    const AdminPass::Result withOther =
        runThroughShell(AdminScript::build({tooLong, missing}, {}, true, testSettings().exclusions, kContext));
    // The name message comes first, then the count of items the helper failed on.
    EXPECT_EQ(withOther.message, QStringLiteral("The name is too long for the Trash. 1 item(s) could not be removed even with admin rights."));

    // Deleted for good, the name needs no room in the Trash.
    const AdminPass::Result deleted = runThroughShell(AdminScript::build({tooLong}, {}, false, testSettings().exclusions, kContext));
    EXPECT_EQ(deleted.removed, QSet<QUrl>{tooLong.url});
    EXPECT_EQ(deleted.message, std::nullopt);
}

TEST_F(AdminPassTest, OutputLinesSplitOnEveryLineBreak)
{
    // Besides LF and CR, U+2028, U+2029, vertical tab, form feed and U+0085 also end a line.
    EXPECT_EQ(AdminPass::okIndices(QString(QStringLiteral("OK:1\u2028OK:2\u2029OK:3\x0bOK:4\x0cOK:5\u0085OK:6"))),
              (QSet<int>{1, 2, 3, 4, 5, 6}));
    // Only a whole line of "OK:" and digits counts: "OK:1 " and " OK:2" have spaces, "OK:x" has no
    // number, and FAIL and MOVED lines are other markers.
    EXPECT_EQ(AdminPass::okIndices(QStringLiteral("FAIL:0\nOK:12\n\nOK:x\nOK:1 \n OK:2\nMOVED:3")), (QSet<int>{12}));
    EXPECT_EQ(AdminPass::movedIndices(QStringLiteral("MOVED:3\rOK:4\nMOVED:x\nxMOVED:5")), (QSet<int>{3}));
}

TEST_F(AdminPassTest, AMoveNeverReplacesWhatTookTheDestination)
{
    const QString source = tree.createFile(QStringLiteral("report.txt"), 3);
    const AdminScript script = AdminScript::build({planItem(source)}, {}, true, testSettings().exclusions, kContext);
    const QString destination = script.itemLines[0].destination.trashedPath;
    // Something takes the reserved destination between build and run, so the move must fail rather
    // than overwrite it.
    home.createFile(destination.mid(home.path().size() + 1), QByteArray("other"));

    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, QList<QUrl>{planItem(source).url});
    EXPECT_TRUE(existsOnDisk(source));
    // The failed item's reserved info file is removed.
    EXPECT_FALSE(existsOnDisk(info(QStringLiteral("report.txt"))));
    QFile other(destination);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "other");
}

TEST_F(AdminPassTest, AMovedItemWhoseOwnerCouldNotBeChangedCountsAsRemoved)
{
    const QString source = tree.createFile(QStringLiteral("report.txt"), 3);
    const AdminScript::Context badOwner{1700000000, 4294967295u, 0}; // chown refuses this uid
    const AdminPass::Result result = runThroughShell(AdminScript::build({planItem(source, 3)}, {}, true, testSettings().exclusions, badOwner));
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_EQ(result.removed, QSet<QUrl>{planItem(source).url});
    // The planned 3 bytes count as freed because the item left its place.
    EXPECT_EQ(result.freed, 3);
    ASSERT_EQ(result.entries.size(), 1);
    EXPECT_EQ(result.entries[0].trashedPath, trashed(QStringLiteral("report.txt")));
    EXPECT_EQ(result.message, QStringLiteral("1 item(s) went to the Trash but could not be given back to you."));
    EXPECT_FALSE(existsOnDisk(source));
    EXPECT_TRUE(existsOnDisk(trashed(QStringLiteral("report.txt"))));
    EXPECT_TRUE(existsOnDisk(info(QStringLiteral("report.txt"))));
}

TEST_F(AdminPassTest, TheScriptActsOnlyOnCheckedPaths)
{
    tree.createFile(QStringLiteral("keep/precious.txt"), 3);
    tree.createFile(QStringLiteral("real/file.txt"), 3);
    // The keep folder becomes an exclusion.
    testSettings().exclusions.add(tree.path(QStringLiteral("keep")));
    tree.createSymlink(tree.path(QStringLiteral("keep")), QStringLiteral("toKeep"));
    tree.createSymlink(tree.path(QStringLiteral("real")), QStringLiteral("toReal"));
    // Items: one through a link into the excluded folder, one that does not exist, and one through
    // a link into a plain folder.
    const QList<PlanItem> items{planItem(tree.path(QStringLiteral("toKeep/precious.txt"))), planItem(tree.path(QStringLiteral("gone/x"))),
                                planItem(tree.path(QStringLiteral("toReal/file.txt")))};

    const AdminScript script = AdminScript::build(items, {}, false, testSettings().exclusions, kContext);
    EXPECT_FALSE(script.itemLines[0].inScript);
    EXPECT_FALSE(script.itemLines[1].inScript);
    // No newline means the script is the helper line alone, with no prelude.
    EXPECT_EQ(script.text.count(u'\n'), 0);
    // The helper gets the path through the real folder, never the link.
    EXPECT_EQ(requestWords(script.input).mid(10),
              (QStringList{QStringLiteral("delete"), QStringLiteral("2"), tree.path(QStringLiteral("real/file.txt"))}));

    const AdminPass::Result result = runThroughShell(script);
    EXPECT_EQ(result.failed, (QList<QUrl>{items[0].url, items[1].url}));
    EXPECT_EQ(result.removed, QSet<QUrl>{items[2].url});
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("keep/precious.txt"))));
    // The entry records the path as planned, through the link, while the helper received the
    // resolved one.
    EXPECT_EQ(result.entries[0].originalPath, tree.path(QStringLiteral("toReal/file.txt")));
}

// ~/.cache linked into a protected folder (here the application's own, under the
// temporary tree): the item behind the link never reaches the script.
TEST_F(AdminPassTest, AProtectedFolderReachedThroughAHomeLinkIsNeverInTheScript)
{
    const QString app = tree.createFile(QStringLiteral("app/bin/tool"), 3);
    const ProtectedAsOwnBundle protectedApp(tree.path(QStringLiteral("app")));
    // Makes ~/.cache a link into the protected folder.
    home.createSymlink(tree.path(QStringLiteral("app")), QStringLiteral(".cache"));
    for (const bool toTrash : {true, false}) {
        const AdminScript script = AdminScript::build({planItem(home.path(QStringLiteral(".cache/bin")))}, {}, toTrash, testSettings().exclusions, kContext);
        EXPECT_FALSE(script.itemLines[0].inScript);
        // No item qualified and there is no prelude, so the script is empty.
        EXPECT_TRUE(script.text.isEmpty());
        // With no run output at all (nullopt), the item still fails.
        EXPECT_EQ(AdminPass::read(script, std::nullopt, QStringLiteral("Cleanup")).failed.size(), 1);
    }
    EXPECT_TRUE(existsOnDisk(app));
}

// A hard link inside a moved folder shares its file with a place outside the Trash:
// handing it to the user would hand over that file too.
TEST_F(AdminPassTest, HardLinksInsideAMovedFolderKeepTheirOwner)
{
    // Creating files owned by another uid needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing owners needs root";
    const QString live = tree.createFile(QStringLiteral("etc/live.conf"), 3);
    tree.createFile(QStringLiteral("box/own.txt"), 3);
    const QByteArray link = QFile::encodeName(tree.path(QStringLiteral("box/link.conf")));
    // box/link.conf and etc/live.conf become one file.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), link.constData()), 0);
    const AdminScript::Context context{1700000000, 4242, 4343};

    const AdminPass::Result result =
        runThroughShell(AdminScript::build({planItem(tree.path(QStringLiteral("box")))}, {}, true, testSettings().exclusions, context));
    ASSERT_EQ(result.removed.size(), 1) << admin.scripts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(result.message, std::nullopt);
    // Reads the owner without following links; (-1, -1) when lstat fails.
    const auto ownerOf = [](const QString& path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? std::pair{st.st_uid, st.st_gid}
                                                                      : std::pair{uid_t(-1), gid_t(-1)};
    };
    EXPECT_EQ(ownerOf(trashed(QStringLiteral("box"))), std::pair(uid_t(4242), gid_t(4343)));
    EXPECT_EQ(ownerOf(trashed(QStringLiteral("box/own.txt"))), std::pair(uid_t(4242), gid_t(4343)));
    // The hard link keeps root's owner, so live.conf outside the Trash is not handed over.
    EXPECT_EQ(ownerOf(trashed(QStringLiteral("box/link.conf"))), std::pair(uid_t(0), gid_t(0)));
    EXPECT_EQ(ownerOf(live), std::pair(uid_t(0), gid_t(0)));
}

// The password prompt stands between the checks and the script: a folder swapped
// for a link meanwhile makes the line fail instead of acting where the link leads.
TEST_F(AdminPassTest, AFolderSwappedForALinkDuringThePromptMakesTheLineFail)
{
    // Returns a step that renames the folder to "<folder>-before" and puts a link to target in its
    // place.
    const auto swapForLink = [](const QString& folder, const QString& target) {
        return [folder, target] {
            QDir().rename(folder, folder + QStringLiteral("-before"));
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
        // A fresh folder per case, so one case's swap cannot affect the next.
        TestDir dir;
        const QString item = dir.createFile(QStringLiteral("box/target.txt"), 3);
        const QString elsewhere = dir.createFile(QStringLiteral("elsewhere/target.txt"), 3);
        const AdminScript script = AdminScript::build({planItem(item)}, {}, c.toTrash, testSettings().exclusions, kContext);
        ASSERT_TRUE(script.itemLines[0].inScript) << c.name;
        // The swap runs after build checked the paths and before the script runs, as a change
        // during the prompt would.
        admin.beforeRun(c.swapTrash ? swapForLink(Trash::filesFolder(), dir.path(QStringLiteral("elsewhere")))
                                    : swapForLink(dir.path(QStringLiteral("box")), dir.path(QStringLiteral("elsewhere"))));

        const AdminPass::Result result = runThroughShell(script);
        EXPECT_TRUE(result.removed.isEmpty()) << c.name;
        EXPECT_EQ(result.failed.size(), 1) << c.name;
        EXPECT_TRUE(existsOnDisk(elsewhere)) << c.name;
        // When the Trash was swapped, the item never moved; otherwise it lies in the renamed
        // box-before.
        EXPECT_TRUE(existsOnDisk(dir.path(c.swapTrash ? QStringLiteral("box/target.txt") : QStringLiteral("box-before/target.txt")))) << c.name;
        // Nothing arrived in elsewhere beside its own file.
        EXPECT_EQ(QDir(dir.path(QStringLiteral("elsewhere"))).entryList(QDir::Files), QStringList{QStringLiteral("target.txt")}) << c.name;
        // Puts the real Trash files folder back for the next case.
        if (c.swapTrash) {
            QFile::remove(Trash::filesFolder());
            QDir().rename(Trash::filesFolder() + QStringLiteral("-before"), Trash::filesFolder());
        }
    }
}

// Each prelude line runs on its own: an unbalanced quote cannot turn an item's name
// into a command, and nothing it prints passes for a marker.
TEST_F(AdminPassTest, PreludeLinesNeitherChangeTheItemLinesNorPrintMarkers)
{
    // One prelude line prints a marker-like "OK:1", and one leaves a double quote open.
    for (const QString& preludeLine : {QStringLiteral("echo OK:1"), QStringLiteral("echo \"")}) {
        TestDir dir;
        // A name that closes quotes and echoes a marker; as item 0 it would be removed anyway, and
        // it is deleted for good.
        PlanItem named = planItem(dir.createFile(QStringLiteral("a\"; echo OK:1; b'"), 3));
        named.permanentOnly = true;
        const PlanItem blocked = planItem(dir.createFile(QStringLiteral("blocked.txt"), 3));
        const AdminScript script = AdminScript::build({named, blocked}, {preludeLine}, true, testSettings().exclusions, kContext);
        // Item 1's Trash name is taken, so it must fail; a stray "OK:1" from the prelude or the
        // name would wrongly count it as removed.
        home.createFile(script.itemLines[1].destination.trashedPath.mid(home.path().size() + 1), QByteArray("x"));

        const AdminPass::Result result = runThroughShell(script);
        EXPECT_EQ(result.removed, QSet<QUrl>{named.url}) << preludeLine.toStdString();
        EXPECT_EQ(result.failed, QList<QUrl>{blocked.url}) << preludeLine.toStdString();
        EXPECT_FALSE(existsOnDisk(named.path())) << preludeLine.toStdString();
        EXPECT_TRUE(existsOnDisk(blocked.path())) << preludeLine.toStdString();
        QFile::remove(trashed(QStringLiteral("blocked.txt")));
    }
}

TEST_F(AdminPassTest, AMissingItemIsNotReportedAsDeleted)
{
    const PlanItem missing = planItem(tree.path(QStringLiteral("gone.txt")), 5);
    // A link pointing nowhere still exists as a link, planned at 1 byte.
    const PlanItem dangling = planItem(tree.createSymlink(tree.path(QStringLiteral("nowhere")), QStringLiteral("dangling")), 1);
    const AdminPass::Result result = runThroughShell(AdminScript::build({missing, dangling}, {}, false, testSettings().exclusions, kContext));
    EXPECT_EQ(result.failed, QList<QUrl>{missing.url});
    EXPECT_EQ(result.removed, QSet<QUrl>{dangling.url});
    // Only the dangling link's 1 byte counts; the missing item's 5 do not.
    EXPECT_EQ(result.freed, 1);
    EXPECT_FALSE(existsOnDisk(dangling.path()));
}

// Trashed again, an item would stay in the Trash under a second name with an info
// file pointing into the Trash; it is deleted, with its info file.
TEST_F(AdminPassTest, ItemsInTheTrashAreDeletedWithTheirInfoFile)
{
    const QString file = Trash::moveToTrash(tree.createFile(QStringLiteral("old.log"), 3)).path;
    // chopped(10) strips "/inner.txt", so the folder "old dir" goes to the Trash.
    const QString folder = Trash::moveToTrash(tree.createFile(QStringLiteral("old dir/inner.txt"), 3).chopped(10)).path;
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(folder.isEmpty());
    // A file already in the Trash, and a file inside a folder that is in the Trash.
    const QList<PlanItem> items{planItem(file), planItem(folder + QStringLiteral("/inner.txt"))};

    const AdminPass::Result result = runThroughShell(AdminScript::build(items, {}, true, testSettings().exclusions, kContext));
    EXPECT_EQ(result.removed, (QSet<QUrl>{items[0].url, items[1].url}));
    ASSERT_EQ(result.entries.size(), 2);
    // Both are deleted, not trashed again, so neither has a Trash path.
    EXPECT_EQ(result.entries[0].trashedPath, std::nullopt);
    EXPECT_EQ(result.entries[1].trashedPath, std::nullopt);
    EXPECT_FALSE(existsOnDisk(info(QStringLiteral("old.log"))));
    EXPECT_TRUE(existsOnDisk(info(QStringLiteral("old dir")))); // the folder itself is still there
    // Only the trashed folder remains in the Trash; the helper added no second copies.
    EXPECT_EQ(QDir(Trash::filesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("old dir")});
    EXPECT_EQ(QDir(Trash::infoFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old dir.trashinfo")});
}

// The brimstack executable itself serves as the helper: it removes exactly what it is
// given, prints the markers, and refuses a malformed request outright.
TEST_F(AdminPassTest, TheBrimstackExecutableRunsAsTheHelper)
{
    // The environment variable names the executable; without it there is nothing to run.
    const QString binary = qEnvironmentVariable("BRIMSTACK_BIN");
    if (binary.isEmpty())
        GTEST_SKIP() << "BRIMSTACK_BIN is not set";
    const QString file = tree.createFile(QStringLiteral("doomed.txt"), 3);
    const AdminHelper::Session session = AdminHelper::Session::current(::getuid(), ::getgid(), testSettings().defaults.folder());
    const QString line = AdminHelper::commandLine(binary);
    // One item with index 4 and no Trash folder or name, so the helper deletes it and prints its
    // marker.
    const AdminRunner::Result ran = runInRootShell(line, AdminHelper::request(session, {{4, file, {}, {}}}));
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.stdOut, QStringLiteral("OK:4\n"));
    EXPECT_FALSE(existsOnDisk(file));

    // A request cut short, one with an argument beside it, and one not on a file.
    const QString kept = tree.createFile(QStringLiteral("kept.txt"), 3);
    const QByteArray request = AdminHelper::request(session, {{5, kept, {}, {}}});
    // Three refused runs: the request without its final NUL, an extra argument on the command
    // line, and standard input from a pipe instead of a file.
    const std::pair<QString, QByteArray> refusedRuns[] = {
        {line, request.chopped(1)},
        {line + QStringLiteral(" '--uid'"), request},
        {QStringLiteral("/bin/cat | ") + line, request},
    };
    for (const auto& [script, input] : refusedRuns) {
        const AdminRunner::Result refused = runInRootShell(script, input);
        // Exit status 2 with no output; kept.txt is checked below to still exist.
        EXPECT_EQ(refused.status, 2) << script.toStdString();
        EXPECT_TRUE(refused.stdOut.isEmpty()) << script.toStdString();
    }
    EXPECT_TRUE(existsOnDisk(kept));
}

// An item for the Trash that names no Trash folder or no name in it is refused
// with its request, never read as an item to delete for good.
TEST_F(AdminPassTest, ATrashItemWithoutItsTrashIsRefused)
{
    const AdminHelper::Session session = AdminHelper::Session::current(501, 20, testSettings().defaults.folder());
    // A request with one Trash item: its path, its files folder and its name.
    const QByteArray whole = AdminHelper::request(session, {{7, QStringLiteral("/tmp/x"), QStringLiteral("/t/files"), QStringLiteral("x")}});
    ASSERT_TRUE(AdminHelper::parseRequest(whole));
    for (const QByteArray& part : {QByteArray("/t/files"), QByteArray("x")}) {
        QByteArray broken = whole;
        // Replacing "\0part\0" with "\0\0" leaves an empty word where the folder or the name was;
        // either one makes parseRequest refuse the whole request.
        broken.replace(QByteArray(1, '\0') + part + '\0', QByteArray(2, '\0'));
        EXPECT_FALSE(AdminHelper::parseRequest(broken)) << part.constData();
    }
}

} // namespace
