/*
 * Tests DevProjects::find, which walks a temporary home folder for dependency and build folders
 * and turns each one it offers into a DevEntry with a badge, title, subtitle, reason text and a
 * preselection tick. The fixture makes that folder the home and builds projects from marker files
 * and artifact folders. It then runs find with a fresh progress, its own thread pool and the
 * current test exclusions. A git subclass creates real repositories under a scrubbed environment,
 * or fake git scripts, to check how tracked files hold artifacts back from being ticked. The
 * 90-day preselection rule is also checked on its own.
 */
#include "devtools/DevProjects.h"

#include "devtools/DevArtifactKind.h"

#include "platform/processes/ToolRunner.h"
#include "removal/Exclusions.h"
#include "support/TestDir.h"
#include "util/Text.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <map>

namespace {

// A single "now" shared by find and every expectation, so the ages find computes and the
// relativeDate strings built in the tests agree exactly.
const QDateTime kNow = QDateTime::currentDateTime();

class DevProjectsTest : public ::testing::Test
{
protected:
    // Paths under this folder are reported relative to ~, as ArtifactsInTheHomeFolder shows.
    DevProjectsTest() { home.becomeHome(); }

    // A project folder with its marker files and artifact folders (each holding a file).
    void project(const QString& folder, const QStringList& markers, const QStringList& artifacts)
    {
        // The folder is created first, so a project with neither markers nor artifacts still
        // exists.
        home.createDir(folder);
        for (const QString& marker : markers)
            home.createFile(folder + u'/' + marker, 10);
        for (const QString& artifact : artifacts)
            home.createFile(folder + u'/' + artifact + QStringLiteral("/content.bin"), 4096);
    }

    // A default Git has no program, which find treats like missing git (see
    // GitMissingFailingOrLateLeavesGitProjectsUnticked); each call uses a fresh progress and pool,
    // so calls share no walk state.
    QList<DevEntry> find(const DevGitTracked::Git& git = {})
    {
        DevWalkProgress progress;
        QThreadPool walks;
        return DevProjects::find(home.path(), progress, kNow, testSettings().exclusions.current(), walks, git);
    }

    // Artifact path below home -> badge.
    std::map<QString, QString> found()
    {
        std::map<QString, QString> kinds;
        // An entry without a badge maps to an empty string, so it still appears in the map and
        // shows up when the maps are compared.
        for (const DevEntry& entry : find())
            kinds[QDir(home.path()).relativeFilePath(entry.path())] = entry.badge.value_or(QString());
        return kinds;
    }

    TestDir home;
};

// For example, chain(3) gives "d1/d2/d3", a folder three levels below home.
QString chain(int depth)
{
    QStringList parts;
    for (int i = 1; i <= depth; ++i)
        parts << QStringLiteral("d%1").arg(i);
    return parts.join(u'/');
}

TEST_F(DevProjectsTest, EveryKindWithItsMarker)
{
    project(QStringLiteral("web"), {QStringLiteral("package.json")}, {QStringLiteral("node_modules"), QStringLiteral(".next")});
    project(QStringLiteral("py"), {}, {QStringLiteral("venv")});
    // venv has no marker beside it; the pyvenv.cfg inside is what makes it a Python virtualenv.
    home.createFile(QStringLiteral("py/venv/pyvenv.cfg"));
    project(QStringLiteral("rs"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target"), QStringLiteral("Target")});
    project(QStringLiteral("sw"), {QStringLiteral("Package.swift")}, {QStringLiteral(".build")});
    project(QStringLiteral("gr"), {QStringLiteral("build.gradle.kts")}, {QStringLiteral("build"), QStringLiteral(".gradle")});
    // gr2 is marked only by settings.gradle.kts: its .gradle is offered but its build folder is
    // not, and the walk still enters build and finds the Pods project below it.
    project(QStringLiteral("gr2"), {QStringLiteral("settings.gradle.kts")}, {QStringLiteral(".gradle"), QStringLiteral("build")});
    project(QStringLiteral("gr2/build/app"), {QStringLiteral("Podfile")}, {QStringLiteral("Pods")});
    // .next is offered both under a package.json (web) and under a next.config.mjs (nx).
    project(QStringLiteral("nx"), {QStringLiteral("next.config.mjs")}, {QStringLiteral(".next")});

    EXPECT_EQ(found(), (std::map<QString, QString>{
                           {QStringLiteral("web/node_modules"), QStringLiteral("node_modules")},
                           {QStringLiteral("web/.next"), QStringLiteral("Next.js .next")},
                           {QStringLiteral("py/venv"), QStringLiteral("Python virtualenv")},
                           {QStringLiteral("rs/target"), QStringLiteral("Rust target")},
                           {QStringLiteral("sw/.build"), QStringLiteral("Swift .build")},
                           {QStringLiteral("gr/build"), QStringLiteral("Gradle build")},
                           {QStringLiteral("gr/.gradle"), QStringLiteral("Gradle .gradle")},
                           {QStringLiteral("gr2/.gradle"), QStringLiteral("Gradle .gradle")},
                           {QStringLiteral("gr2/build/app/Pods"), QStringLiteral("CocoaPods Pods")},
                           {QStringLiteral("nx/.next"), QStringLiteral("Next.js .next")},
                       }));
}

TEST_F(DevProjectsTest, FoldersWithoutTheirMarkerAreWalkedOrSkipped)
{
    // node_modules without package.json: neither offered nor entered.
    project(QStringLiteral("bare/node_modules/inner"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // A node_modules inside another one's package is not offered.
    home.createFile(QStringLiteral("web/package.json"));
    project(QStringLiteral("web/node_modules/dep"), {QStringLiteral("package.json")}, {QStringLiteral("node_modules")});
    // venv and env without pyvenv.cfg are ordinary folders; .venv is hidden.
    project(QStringLiteral("a/env/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    project(QStringLiteral("a/.venv/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    project(QStringLiteral(".hidden/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // Folders named .app are not entered, so the Rust project inside is missing from the result.
    project(QStringLiteral("Tool.app/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});

    EXPECT_EQ(found(), (std::map<QString, QString>{
                           {QStringLiteral("web/node_modules"), QStringLiteral("node_modules")},
                           {QStringLiteral("a/env/p/target"), QStringLiteral("Rust target")},
                       }));
    // detect rejects a node_modules whose path already passes through another node_modules,
    // whatever the walk did; the same name without such an ancestor is accepted.
    EXPECT_FALSE(DevArtifact::detect(u"node_modules", {QStringLiteral("package.json")},
                                     QStringLiteral("/h/x/node_modules/dep/node_modules")));
    EXPECT_TRUE(DevArtifact::detect(u"node_modules", {QStringLiteral("package.json")},
                                    QStringLiteral("/h/x/dep/node_modules")));
}

// Library, .Trash and Applications directly under home, and go/pkg, are skipped; Library deeper
// down and go/src are walked.
TEST_F(DevProjectsTest, SkippedPlacesLinksAndOtherFolders)
{
    for (const QString& top : {QStringLiteral("Library"), QStringLiteral(".Trash"), QStringLiteral("Applications"),
                               QStringLiteral("go/pkg"), QStringLiteral("deep/Library"), QStringLiteral("go/src")})
        project(top + QStringLiteral("/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // A second temporary folder outside home, reachable only through the links made below.
    TestDir outside;
    outside.createFile(QStringLiteral("p/Cargo.toml"));
    outside.createFile(QStringLiteral("p/target/x"), 10);
    // Links are not followed, whether one stands for a whole project outside home (linked) or for
    // the artifact folder itself (q/target beside a real Cargo.toml).
    home.createSymlink(outside.path(), QStringLiteral("linked"));
    home.createSymlink(outside.path(QStringLiteral("p/target")), QStringLiteral("q/target"));
    home.createFile(QStringLiteral("q/Cargo.toml"));

    EXPECT_EQ(found(), (std::map<QString, QString>{
                           {QStringLiteral("deep/Library/p/target"), QStringLiteral("Rust target")},
                           {QStringLiteral("go/src/p/target"), QStringLiteral("Rust target")},
                       }));
}

// The target under d1 to d14 is found; the one under d1 to d15 is not.
TEST_F(DevProjectsTest, DepthLimit)
{
    project(chain(14), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    project(chain(15), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    EXPECT_EQ(found(), (std::map<QString, QString>{{chain(14) + QStringLiteral("/target"), QStringLiteral("Rust target")}}));
}

// Exclusions go into the shared test settings that find receives: excluding one artifact leaves
// its sibling .next, and excluding work drops everything below it.
TEST_F(DevProjectsTest, ExcludedFoldersAndArtifacts)
{
    project(QStringLiteral("kept"), {QStringLiteral("package.json")}, {QStringLiteral("node_modules"), QStringLiteral(".next")});
    project(QStringLiteral("work/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    testSettings().exclusions.add(home.path(QStringLiteral("kept/node_modules")));
    testSettings().exclusions.add(home.path(QStringLiteral("work")));
    EXPECT_EQ(found(), (std::map<QString, QString>{{QStringLiteral("kept/.next"), QStringLiteral("Next.js .next")}}));
}

// With the project in home itself, the title is the home folder's own name and the subtitle is the
// bare ~.
TEST_F(DevProjectsTest, ArtifactsInTheHomeFolder)
{
    project(QStringLiteral("."), {QStringLiteral("package.json")}, {QStringLiteral("node_modules")});
    const QList<DevEntry> entries = find();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, QFileInfo(home.path()).fileName());
    EXPECT_EQ(entries[0].subtitle, QStringLiteral("~"));
}

// Both of old's artifacts carry the project's last change, taken from package.json and not from
// the freshly written artifact contents; the reason sentence combines the badge, the project name,
// the relative date and a recovery hint.
TEST_F(DevProjectsTest, LastChangeReasonAndPreselection)
{
    project(QStringLiteral("old"), {QStringLiteral("package.json")}, {QStringLiteral(".next"), QStringLiteral("node_modules")});
    home.setModified(QStringLiteral("old/package.json"), kNow.addDays(-90));
    project(QStringLiteral("recent"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // 90 days less 8640 seconds (a tenth of a day) is 89.9 days, short of 90, so target is not
    // preselected.
    home.setModified(QStringLiteral("recent/Cargo.toml"), kNow.addSecs(-(90 * 86400 - 8640)));
    // .DS_Store is bare's only entry besides the venv and doesn't count as a change, so
    // lastChanged stays empty, which preselects the entry and puts "last change unknown" in the
    // reason.
    project(QStringLiteral("bare"), {QStringLiteral(".DS_Store")}, {QStringLiteral("venv")});
    home.createFile(QStringLiteral("bare/venv/pyvenv.cfg"));

    std::map<QString, DevEntry> byPath;
    for (const DevEntry& entry : find())
        byPath[QDir(home.path()).relativeFilePath(entry.path())] = entry;
    ASSERT_EQ(byPath.size(), 4u);

    const DevEntry& next = byPath[QStringLiteral("old/.next")];
    const DevEntry& modules = byPath[QStringLiteral("old/node_modules")];
    EXPECT_TRUE(next.selected);
    EXPECT_EQ(next.title, QStringLiteral("old"));
    EXPECT_EQ(next.subtitle, QStringLiteral("~/old"));
    EXPECT_EQ(next.lastChanged, modules.lastChanged);
    // find leaves the size of this entry at -1.
    EXPECT_EQ(next.size, -1);
    EXPECT_EQ(modules.reason, QStringLiteral("node_modules for project “old”, last changed ") +
                                  relativeDate(kNow.addDays(-90), kNow) +
                                  QStringLiteral(". Run npm install (or yarn / pnpm install) to get it back."));

    EXPECT_FALSE(byPath[QStringLiteral("recent/target")].selected);

    const DevEntry& unknown = byPath[QStringLiteral("bare/venv")];
    EXPECT_FALSE(unknown.lastChanged);
    EXPECT_TRUE(unknown.selected);
    EXPECT_EQ(unknown.reason, QStringLiteral("Python virtualenv for project “bare”, last change unknown. Packages "
                                             "installed here are lost; recreate it with python -m venv and reinstall "
                                             "your requirements."));
}

// The system's git, run on the test's own repositories only: no configuration of
// this machine or its user is read.
class DevProjectsGitTest : public DevProjectsTest
{
protected:
    // The Git value's first member is the program; the "late" case below passes a second member of
    // 200 ms.
    static DevGitTracked::Git realGit() { return {QStringLiteral("/usr/bin/git")}; }

    void git(const QString& folder, const QStringList& args)
    {
        // An empty environment, not the test process's: HOME points at the test home and
        // GIT_CONFIG_NOSYSTEM skips the system config, so no user or machine git config is read;
        // the fixed author and committer identities let commit run without one.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("t"));
        environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("t@example.org"));
        environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("t"));
        environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("t@example.org"));
        // -C runs git in the given folder below home; output and errors are merged so a failed
        // step prints both.
        const ToolRunner::Result ran = ToolRunner::run({
            .program = *realGit().program,
            .arguments = QStringList{QStringLiteral("-C"), home.path(folder)} + args,
            .channels = ToolRunner::Channels::Merged,
            .environment = environment,
        });
        ASSERT_TRUE(ran.succeeded()) << ran.output.toStdString() << ran.failure.toStdString();
    }

    // A repository at `folder` with `tracked` (paths inside it) committed.
    void repository(const QString& folder, const QStringList& tracked)
    {
        // Runs init, add and commit in that order; only the listed paths are committed, so every
        // other file in the folder stays untracked.
        git(folder, {QStringLiteral("init"), QStringLiteral("-q")});
        git(folder, QStringList{QStringLiteral("add"), QStringLiteral("--")} + tracked);
        git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("start")});
    }

    // Every entry of the project but its artifacts left alone for 200 days.
    void idle(const QString& folder)
    {
        // Sets each direct entry of the folder, hidden ones included, 200 days back so the project
        // is old enough to be preselected; files deeper down keep their times.
        for (const QString& name : QDir(home.path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            home.setModified(folder + u'/' + name, kNow.addDays(-200));
    }

    // An executable script standing in for git.
    QString fakeGit(const QString& name, const QString& body)
    {
        // The script goes under tools/ in home, starts with a sh shebang and is made executable by
        // its owner so find can run it as git.
        const QString path = home.createFile(QStringLiteral("tools/") + name, (QStringLiteral("#!/bin/sh\n") + body + u'\n').toUtf8());
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    std::map<QString, DevEntry> byPath(const DevGitTracked::Git& with)
    {
        std::map<QString, DevEntry> entries;
        for (const DevEntry& entry : find(with))
            entries[QDir(home.path()).relativeFilePath(entry.path())] = entry;
        return entries;
    }
};

TEST_F(DevProjectsGitTest, TrackedOrSourceLikeArtifactsAreOfferedUnticked)
{
    project(QStringLiteral("tracked"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    home.createFile(QStringLiteral("tracked/target/custom.json"), 20);
    // target/custom.json is committed, so this target holds a tracked file.
    repository(QStringLiteral("tracked"), {QStringLiteral("Cargo.toml"), QStringLiteral("target/custom.json")});

    project(QStringLiteral("generated"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // Only Cargo.toml is committed, so target here is untracked build output and stays ticked.
    repository(QStringLiteral("generated"), {QStringLiteral("Cargo.toml")});

    // One run of git for two artifacts: only the one holding a tracked file is held back.
    project(QStringLiteral("gradle"), {QStringLiteral("build.gradle")}, {QStringLiteral("build"), QStringLiteral(".gradle")});
    home.createFile(QStringLiteral("gradle/build/NOTES.md"), 20);
    repository(QStringLiteral("gradle"), {QStringLiteral("build.gradle"), QStringLiteral("build/NOTES.md")});

    // A crate inside a larger repository: git is asked from the crate's folder.
    project(QStringLiteral("mono/crate"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    home.createFile(QStringLiteral("mono/README"), 20);
    home.createFile(QStringLiteral("mono/crate/target/spec.json"), 20);
    repository(QStringLiteral("mono"), {QStringLiteral("README"), QStringLiteral("crate/target/spec.json")});

    // A repository checked out where a build folder would be: git lists the folder itself.
    project(QStringLiteral("submodule"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    repository(QStringLiteral("submodule/target"), {QStringLiteral("content.bin")});
    repository(QStringLiteral("submodule"), {QStringLiteral("Cargo.toml"), QStringLiteral("target")});

    // mixed has pyproject.toml beside Cargo.toml, so the __init__.py inside target makes it look
    // like Python source and holds it back.
    project(QStringLiteral("mixed"), {QStringLiteral("Cargo.toml"), QStringLiteral("pyproject.toml")}, {QStringLiteral("target")});
    home.createFile(QStringLiteral("mixed/target/__init__.py"));
    project(QStringLiteral("plain"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    home.createFile(QStringLiteral("plain/target/__init__.py")); // no Python project around it

    // Every project is aged 200 days, so any unticked entry is held back for its contents and not
    // for its age.
    for (const QString& folder : {QStringLiteral("tracked"), QStringLiteral("generated"), QStringLiteral("gradle"),
                                  QStringLiteral("mono"), QStringLiteral("mono/crate"), QStringLiteral("submodule"),
                                  QStringLiteral("mixed"),
                                  QStringLiteral("plain")})
        idle(folder);
    const std::map<QString, DevEntry> entries = byPath(realGit());

    const struct
    {
        const char* path;
        bool ticked;
        const char* reasonEnd;
    } cases[] = {
        {"tracked/target", false, "Holds files tracked by git: not all of it is rebuilt."},
        {"generated/target", true, "Run cargo build to recreate it (the next build will be slower)."},
        {"gradle/build", false, "Holds files tracked by git: not all of it is rebuilt."},
        {"gradle/.gradle", true, "Gradle recreates it on the next build."},
        {"mono/crate/target", false, "Holds files tracked by git: not all of it is rebuilt."},
        {"submodule/target", false, "Holds files tracked by git: not all of it is rebuilt."},
        {"mixed/target", false, "It also looks like Python source (it holds __init__.py)."},
        {"plain/target", true, "Run cargo build to recreate it (the next build will be slower)."},
    };
    // Exactly these eight artifacts are found: the repositories add no entries of their own.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.path);
        const auto found = entries.find(QString::fromUtf8(expected.path));
        ASSERT_NE(found, entries.end());
        EXPECT_EQ(found->second.selected, expected.ticked);
        EXPECT_TRUE(found->second.reason.endsWith(QString::fromUtf8(expected.reasonEnd))) << found->second.reason.toStdString();
    }
    // The full reason is badge, project, last-changed date, then the tracked-files sentence.
    EXPECT_EQ(entries.at(QStringLiteral("tracked/target")).reason,
              QStringLiteral("Rust target for project “tracked”, last changed ") + relativeDate(kNow.addDays(-200), kNow) +
                  QStringLiteral(". Holds files tracked by git: not all of it is rebuilt."));
}

TEST_F(DevProjectsGitTest, GitMissingFailingOrLateLeavesGitProjectsUnticked)
{
    project(QStringLiteral("repo"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    // A lone .git/HEAD makes repo a git work tree as far as find is concerned; loose has no .git,
    // so git is never needed for it.
    home.createFile(QStringLiteral("repo/.git/HEAD"));
    idle(QStringLiteral("repo"));
    project(QStringLiteral("loose"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    idle(QStringLiteral("loose"));

    // The failing script exits 128 with git's fatal message on stderr; the late one sleeps 60
    // seconds against a 200 ms limit.
    const QString failing =
        fakeGit(QStringLiteral("failing"), QStringLiteral("echo 'fatal: not a git repository' >&2; exit 128"));
    const QString late = fakeGit(QStringLiteral("late"), QStringLiteral("exec sleep 60"));
    // No git program, a failing git and a git too slow to answer all leave repo unticked with the
    // same reason.
    const struct
    {
        const char* name;
        DevGitTracked::Git git;
    } cases[] = {
        {"missing", {}},
        {"failing", {failing}},
        {"late", {late, std::chrono::milliseconds(200)}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::map<QString, DevEntry> entries = byPath(each.git);
        ASSERT_EQ(entries.size(), 2u);
        const DevEntry& repo = entries.at(QStringLiteral("repo/target"));
        EXPECT_FALSE(repo.selected);
        EXPECT_TRUE(repo.reason.endsWith(QStringLiteral("Git couldn't tell whether it holds tracked files.")));
        EXPECT_TRUE(entries.at(QStringLiteral("loose/target")).selected); // no git work tree: nothing to ask
    }
}

// Exactly 90 days back is preselected and one second less is not; an unknown date is preselected,
// and a date in the future is not.
TEST(DevProjectsRules, PreselectionByWholeDays)
{
    EXPECT_TRUE(DevProjects::preselected(std::nullopt, kNow));
    EXPECT_TRUE(DevProjects::preselected(kNow.addDays(-90), kNow));
    EXPECT_FALSE(DevProjects::preselected(kNow.addSecs(-(90 * 86400 - 1)), kNow));
    EXPECT_FALSE(DevProjects::preselected(kNow.addDays(200), kNow));
}

} // namespace
