/*
 * Runs StartupScan::collect over a home folder and a system root from StartupHomeTest, planting
 * launchd property lists and XDG autostart entries, then checks the items it returns. Each test
 * creates its files first, then calls collect once. Verdicts can be predicted because the
 * fixture's signatures table only knows the signers the test registered with sign(). The two
 * helpers turn a result into its labels in order, or find one item by label. Between them the
 * tests cover which files are read, how labels and programs are derived, how verdicts are chosen
 * and how the list is sorted.
 */
#include "support/StartupFixture.h"

#include "support/Fifo.h"

#include <QDir>

namespace {

using Scope = StartupItem::Scope;
using Verdict = StartupItem::Verdict;

// Keeps collect's order, so comparing against a QStringList checks both which items appear and how
// they are sorted.
QStringList labelsOf(const QList<StartupItem>& items)
{
    QStringList labels;
    for (const StartupItem& item : items)
        labels.append(item.label);
    return labels;
}

// Returns a pointer into `items`, so it is only valid while that list lives. When no label
// matches, it adds a non-fatal failure and returns null.
const StartupItem* withLabel(const QList<StartupItem>& items, const QString& label)
{
    for (const StartupItem& item : items) {
        if (item.label == label)
            return &item;
    }
    ADD_FAILURE() << "no item " << label.toStdString();
    return nullptr;
}

// Passes the fixture's signatures so each item's verdict is judged against the signers the test
// registered.
class StartupCollect : public StartupHomeTest
{
protected:
    QList<StartupItem> collect() const { return StartupScan::collect(signatures); }
};

TEST_F(StartupCollect, ReadsTheThreeLaunchdFolders)
{
    const QString agent = home.createFile(QStringLiteral("bin/agent"), 10);
    signatures.sign(agent, QStringLiteral("Developer ID Application: Ann Dev"));
    home.createFile(QStringLiteral("Library/LaunchAgents/com.ann.plist"),
                    plist({{QStringLiteral("Label"), QStringLiteral("com.ann.agent")},
                           {QStringLiteral("Program"), QStringLiteral("~/bin/agent")}}));
    // Neither upper.PLIST nor old.plist.bak shows up in the expected labels: only names ending
    // exactly in lowercase ".plist" are read.
    home.createFile(QStringLiteral("Library/LaunchAgents/upper.PLIST"), plist({{QStringLiteral("Label"), QStringLiteral("upper")}}));
    home.createFile(QStringLiteral("Library/LaunchAgents/old.plist.bak"), plist({{QStringLiteral("Label"), QStringLiteral("old")}}));
    // A file that is no property list, like one whose top level is an array, is still listed. It
    // is named after its file without the extension, giving "broken" and "array".
    home.createFile(QStringLiteral("Library/LaunchAgents/broken.plist"), QByteArray("not a property list"));
    home.createFile(QStringLiteral("Library/LaunchAgents/array.plist"), PropertyList::write(QVariantList{1, 2}, PropertyList::Format::Xml));
    // Label 42 is not text, so the label falls back to the file's base name "x". The first element
    // of ProgramArguments becomes the program.
    sysroot.createFile(QStringLiteral("Library/LaunchAgents/x.plist"),
                       plist({{QStringLiteral("Label"), 42},
                              {QStringLiteral("ProgramArguments"), QStringList{agent, QStringLiteral("-v")}}}));
    // Names only a BundleProgram and no Program, and its verdict is expected to be managed rather
    // than missing.
    sysroot.createFile(QStringLiteral("Library/LaunchDaemons/d.plist"),
                       plist({{QStringLiteral("Label"), QStringLiteral("com.daemon")},
                              {QStringLiteral("BundleProgram"), QStringLiteral("Contents/MacOS/d")}}));

    const QList<StartupItem> items = collect();
    // "array" and "broken" lead because their missing programs flag them. The unflagged rest
    // follow by label: com.ann.agent, com.daemon, x.
    ASSERT_EQ(labelsOf(items), QStringList({QStringLiteral("array"), QStringLiteral("broken"),
                                            QStringLiteral("com.ann.agent"), QStringLiteral("com.daemon"),
                                            QStringLiteral("x")}));
    const StartupItem* ann = withLabel(items, QStringLiteral("com.ann.agent"));
    EXPECT_EQ(ann->program, agent); // "~/" expanded and stored so
    EXPECT_EQ(ann->scope, Scope::user);
    EXPECT_EQ(ann->verdict, Verdict::signedWith(QStringLiteral("Ann Dev")));
    // The plist field holds the full path of the file the item came from.
    EXPECT_EQ(ann->plist, home.path(QStringLiteral("Library/LaunchAgents/com.ann.plist")));
    const StartupItem* broken = withLabel(items, QStringLiteral("broken"));
    EXPECT_FALSE(broken->program);
    EXPECT_EQ(broken->verdict, Verdict::of(Verdict::missing));
    const StartupItem* x = withLabel(items, QStringLiteral("x")); // a label that is no text
    EXPECT_EQ(x->scope, Scope::systemAgent);
    EXPECT_EQ(x->program, agent);
    EXPECT_EQ(withLabel(items, QStringLiteral("com.daemon"))->verdict, Verdict::of(Verdict::managed));
    EXPECT_EQ(withLabel(items, QStringLiteral("com.daemon"))->scope, Scope::daemon);
}

TEST_F(StartupCollect, SortsFlaggedFirstThenLabelsByCodePointUserFirst)
{
    const QString agent = home.createFile(QStringLiteral("bin/agent"), 10);
    signatures.sign(agent, QStringLiteral("Ann"));
    auto agentPlist = [&](const QString& label, const QString& program) {
        return plist({{QStringLiteral("Label"), label}, {QStringLiteral("Program"), program}});
    };
    home.createFile(QStringLiteral("Library/LaunchAgents/1.plist"), agentPlist(QStringLiteral("beta"), agent));
    home.createFile(QStringLiteral("Library/LaunchAgents/2.plist"), agentPlist(QStringLiteral("Zulu"), agent));
    // "gone" is never created, so both "same" entries (user and system) have missing programs and
    // count as flagged.
    home.createFile(QStringLiteral("Library/LaunchAgents/3.plist"), agentPlist(QStringLiteral("same"), home.path(QStringLiteral("gone"))));
    sysroot.createFile(QStringLiteral("Library/LaunchAgents/4.plist"), agentPlist(QStringLiteral("Alpha"), agent));
    sysroot.createFile(QStringLiteral("Library/LaunchAgents/5.plist"), agentPlist(QStringLiteral("same"), home.path(QStringLiteral("gone"))));
    sysroot.createFile(QStringLiteral("Library/LaunchDaemons/6.plist"), agentPlist(QStringLiteral("adware genieo"), agent));

    const QList<StartupItem> items = collect();
    // Trace: the flagged "adware genieo", "same" and "same" come first. The others sort by UTF-16
    // code point, so "Alpha" (A=65) and "Zulu" (Z=90) precede "beta" (b=98).
    EXPECT_EQ(labelsOf(items), QStringList({QStringLiteral("adware genieo"), QStringLiteral("same"),
                                            QStringLiteral("same"), QStringLiteral("Alpha"), QStringLiteral("Zulu"),
                                            QStringLiteral("beta")}));
    // With equal labels, the user-scope item comes before the system agent.
    EXPECT_EQ(items[1].scope, Scope::user);
    EXPECT_EQ(items[2].scope, Scope::systemAgent);
}

TEST_F(StartupCollect, ReadsAutostartEntriesInOrderOfImportance)
{
    const QString tool = systemProgram(QStringLiteral("/usr/bin/tool"));
    signatures.sign(tool, QStringLiteral("tool-package"));
    // This user entry shadows the system shared.desktop of the same file name, leaving one
    // "shared" item. The "--user" argument and the "%U" field code are not part of the resolved
    // program.
    home.createFile(QStringLiteral(".config/autostart/shared.desktop"), desktopEntry(QStringLiteral("tool --user %U")));
    // Hidden=true in the user's gone.desktop also drops the system file of that name, so "gone"
    // never appears.
    home.createFile(QStringLiteral(".config/autostart/gone.desktop"), desktopEntry(QStringLiteral("tool"), QStringLiteral("Hidden=true\n")));
    // Not read: only .desktop names count, even when the content is a desktop entry.
    home.createFile(QStringLiteral(".config/autostart/notes.txt"), QByteArray("[Desktop Entry]\nExec=tool\n"));
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/shared.desktop"), desktopEntry(QStringLiteral("/usr/bin/other")));
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/gone.desktop"), desktopEntry(QStringLiteral("tool")));
    // A TryExec that names nothing installed does not drop the entry. It stays listed with a
    // missing verdict.
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/lonely.desktop"),
                       desktopEntry(QStringLiteral("tool"), QStringLiteral("TryExec=not-installed\n")));
    // A quoted Exec path is unquoted. TryExec names a program that is found, so the entry is kept
    // as a system agent.
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/tried.desktop"),
                       desktopEntry(QStringLiteral("\"/usr/bin/tool\" -x"), QStringLiteral("TryExec=tool\n")));

    const QList<StartupItem> items = collect();
    ASSERT_EQ(labelsOf(items), QStringList({QStringLiteral("lonely"), QStringLiteral("shared"), QStringLiteral("tried")}));
    const StartupItem* shared = withLabel(items, QStringLiteral("shared"));
    EXPECT_EQ(shared->scope, Scope::user);
    EXPECT_EQ(shared->plist, home.path(QStringLiteral(".config/autostart/shared.desktop")));
    EXPECT_EQ(shared->program, QStringLiteral("/usr/bin/tool")); // resolved, as the system names it
    EXPECT_EQ(shared->verdict, Verdict::signedWith(QStringLiteral("tool-package")));
    EXPECT_EQ(withLabel(items, QStringLiteral("lonely"))->verdict, Verdict::of(Verdict::missing));
    EXPECT_EQ(withLabel(items, QStringLiteral("tried"))->scope, Scope::systemAgent);
    EXPECT_EQ(withLabel(items, QStringLiteral("tried"))->verdict, Verdict::signedWith(QStringLiteral("tool-package")));
}

TEST_F(StartupCollect, FollowsTheXdgVariables)
{
    // With XDG_CONFIG_HOME set, ~/.config is not read, which is why "unread" never appears.
    qputenv("XDG_CONFIG_HOME", home.path(QStringLiteral("conf")).toUtf8());
    // The relative entry is skipped, and /etc/xdg is not read once this variable is set. The
    // absolute entries are created under the system root, where the scan looks for them.
    qputenv("XDG_CONFIG_DIRS", "relative/ignored:/first:/second");
    home.createFile(QStringLiteral("conf/autostart/mine.desktop"), desktopEntry(QStringLiteral("/nowhere/mine")));
    home.createFile(QStringLiteral(".config/autostart/unread.desktop"), desktopEntry(QStringLiteral("/nowhere/x")));
    sysroot.createFile(QStringLiteral("first/autostart/both.desktop"), desktopEntry(QStringLiteral("/nowhere/first")));
    sysroot.createFile(QStringLiteral("second/autostart/both.desktop"), desktopEntry(QStringLiteral("/nowhere/second")));
    sysroot.createFile(QStringLiteral("second/autostart/only.desktop"), desktopEntry(QStringLiteral("/nowhere/only")));
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/unread.desktop"), desktopEntry(QStringLiteral("/nowhere/y")));

    const QList<StartupItem> items = collect();
    EXPECT_EQ(labelsOf(items), QStringList({QStringLiteral("both"), QStringLiteral("mine"), QStringLiteral("only")}));
    // For the same file name, the earlier folder in XDG_CONFIG_DIRS wins: "/first" over "/second".
    EXPECT_EQ(withLabel(items, QStringLiteral("both"))->program, QStringLiteral("/nowhere/first"));
}

TEST_F(StartupCollect, AdwareAndScriptChecksComeBeforeAPackageSignature)
{
    const QString shell = systemProgram(QStringLiteral("/usr/bin/bash"));
    signatures.sign(shell, QStringLiteral("bash"));
    // The bash program carries a package signature, yet the genieo-like file name decides the
    // verdict.
    sysroot.createFile(QStringLiteral("etc/xdg/autostart/com.genieo.helper.desktop"), desktopEntry(QStringLiteral("bash")));
    // Running a dot-file under /tmp through "bash -c" is flagged as a hidden script, while the
    // program still resolves to /usr/bin/bash.
    home.createFile(QStringLiteral(".config/autostart/hidden.desktop"), desktopEntry(QStringLiteral("bash -c /tmp/.x.sh")));

    const QList<StartupItem> items = collect();
    ASSERT_EQ(items.size(), 2);
    // Both items are flagged, so they sort by label: "com.genieo.helper" before "hidden".
    EXPECT_EQ(items[0].verdict, Verdict::suspiciousFor(QStringLiteral("matches genieo adware")));
    EXPECT_EQ(items[1].verdict, Verdict::suspiciousFor(QStringLiteral("hidden script")));
    EXPECT_EQ(items[1].program, QStringLiteral("/usr/bin/bash"));
}

TEST_F(StartupCollect, BareNamesAreNeverFoundInTheWorkingFolder)
{
    TestDir work;
    const QString fake = work.createFile(QStringLiteral("lookalike"), QByteArray("#!/bin/sh\n"));
    // An executable named like the bare program sits in what becomes the working folder.
    QFile(fake).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    home.createFile(QStringLiteral(".config/autostart/l.desktop"), desktopEntry(QStringLiteral("lookalike")));
    // A property list without a Label is still listed, named "l" after its file.
    home.createFile(QStringLiteral("Library/LaunchAgents/l.plist"), plist({{QStringLiteral("Program"), QStringLiteral("lookalike")}}));
    const QList<StartupItem> items = collect();
    // Restores the working folder before any ASSERT can return early, so later tests are not left
    // in the temporary folder.
    QDir::setCurrent(saved);

    ASSERT_EQ(items.size(), 2);
    for (const StartupItem& item : items) {
        // The bare name is kept as written and not searched for in the working folder, so the
        // verdict is missing.
        EXPECT_EQ(item.program, QStringLiteral("lookalike"));
        EXPECT_EQ(item.verdict, Verdict::of(Verdict::missing));
    }
}

// The user's folders are removed from without a password: linked out of the home
// folder, what they hold is not the user's to list.
TEST_F(StartupCollect, UserFoldersLinkedOutOfTheHomeAreNotRead)
{
    TestDir outside;
    outside.createFile(QStringLiteral("agents/planted.plist"), plist({{QStringLiteral("Label"), QStringLiteral("planted")}}));
    outside.createFile(QStringLiteral("autostart/planted.desktop"), desktopEntry(QStringLiteral("/nowhere/x")));
    home.createDir(QStringLiteral("Library"));
    home.createDir(QStringLiteral(".config"));
    // Both user folders are replaced by symlinks leading out of the home, so an empty result shows
    // neither link was followed.
    home.createSymlink(outside.path(QStringLiteral("agents")), QStringLiteral("Library/LaunchAgents"));
    home.createSymlink(outside.path(QStringLiteral("autostart")), QStringLiteral(".config/autostart"));
    EXPECT_TRUE(collect().isEmpty());
}

// FIFOs named like an entry or a property list are no files: the scan reads nothing
// from them and goes on at once rather than waiting for a writer that never comes.
TEST_F(StartupCollect, AFifoWhereAnEntryIsExpectedIsPassedBy)
{
    home.createDir(QStringLiteral(".config/autostart"));
    home.createDir(QStringLiteral("Library/LaunchAgents"));
    const Fifo entry(home.path(QStringLiteral(".config/autostart/x.desktop")));
    const Fifo agent(home.path(QStringLiteral("Library/LaunchAgents/x.plist")));
    home.createFile(QStringLiteral(".config/autostart/real.desktop"), desktopEntry(QStringLiteral("/nowhere/real")));
    QList<StartupItem> items;
    // The whole scan runs inside returnsOnItsOwn, with one FIFO in each user folder.
    EXPECT_TRUE(entry.returnsOnItsOwn([&] { items = collect(); }));
    // Listed by their names, as any entry that cannot be read.
    EXPECT_EQ(labelsOf(items), (QStringList{QStringLiteral("real"), QStringLiteral("x"), QStringLiteral("x")}));
}

// The fixture's folders hold no startup folders at all, and the scan yields an empty list rather
// than failing.
TEST_F(StartupCollect, NothingToReadIsNoItems)
{
    EXPECT_TRUE(collect().isEmpty());
}

} // namespace
