#include "devtools/DevProjects.h"

#include "devtools/DevArtifactKind.h"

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

const QDateTime kNow = QDateTime::currentDateTime();

class DevProjectsTest : public ::testing::Test
{
protected:
    DevProjectsTest() { home.becomeHome(); }

    // A project folder with its marker files and artifact folders (each holding a file).
    void project(const QString& folder, const QStringList& markers, const QStringList& artifacts)
    {
        home.createDir(folder);
        for (const QString& marker : markers)
            home.createFile(folder + u'/' + marker, 10);
        for (const QString& artifact : artifacts)
            home.createFile(folder + u'/' + artifact + QStringLiteral("/content.bin"), 4096);
    }

    QList<DevEntry> find()
    {
        DevWalkProgress progress;
        QThreadPool walks;
        return DevProjects::find(home.path(), progress, kNow, testSettings().exclusions.current(), walks);
    }

    // Artifact path below home -> badge.
    std::map<QString, QString> found()
    {
        std::map<QString, QString> kinds;
        for (const DevEntry& entry : find())
            kinds[QDir(home.path()).relativeFilePath(entry.path())] = entry.badge.value_or(QString());
        return kinds;
    }

    TestDir home;
};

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
    home.createFile(QStringLiteral("py/venv/pyvenv.cfg"));
    project(QStringLiteral("rs"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target"), QStringLiteral("Target")});
    project(QStringLiteral("sw"), {QStringLiteral("Package.swift")}, {QStringLiteral(".build")});
    project(QStringLiteral("gr"), {QStringLiteral("build.gradle.kts")}, {QStringLiteral("build"), QStringLiteral(".gradle")});
    project(QStringLiteral("gr2"), {QStringLiteral("settings.gradle.kts")}, {QStringLiteral(".gradle"), QStringLiteral("build")});
    project(QStringLiteral("gr2/build/app"), {QStringLiteral("Podfile")}, {QStringLiteral("Pods")});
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
    project(QStringLiteral("Tool.app/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});

    EXPECT_EQ(found(), (std::map<QString, QString>{
                           {QStringLiteral("web/node_modules"), QStringLiteral("node_modules")},
                           {QStringLiteral("a/env/p/target"), QStringLiteral("Rust target")},
                       }));
    EXPECT_FALSE(DevArtifact::detect(u"node_modules", {QStringLiteral("package.json")},
                                     QStringLiteral("/h/x/node_modules/dep/node_modules")));
    EXPECT_TRUE(DevArtifact::detect(u"node_modules", {QStringLiteral("package.json")},
                                    QStringLiteral("/h/x/dep/node_modules")));
}

TEST_F(DevProjectsTest, SkippedPlacesLinksAndOtherFolders)
{
    for (const QString& top : {QStringLiteral("Library"), QStringLiteral(".Trash"), QStringLiteral("Applications"),
                               QStringLiteral("go/pkg"), QStringLiteral("deep/Library"), QStringLiteral("go/src")})
        project(top + QStringLiteral("/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    TestDir outside;
    outside.createFile(QStringLiteral("p/Cargo.toml"));
    outside.createFile(QStringLiteral("p/target/x"), 10);
    home.createSymlink(outside.path(), QStringLiteral("linked"));
    home.createSymlink(outside.path(QStringLiteral("p/target")), QStringLiteral("q/target"));
    home.createFile(QStringLiteral("q/Cargo.toml"));

    EXPECT_EQ(found(), (std::map<QString, QString>{
                           {QStringLiteral("deep/Library/p/target"), QStringLiteral("Rust target")},
                           {QStringLiteral("go/src/p/target"), QStringLiteral("Rust target")},
                       }));
}

TEST_F(DevProjectsTest, DepthLimit)
{
    project(chain(14), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    project(chain(15), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    EXPECT_EQ(found(), (std::map<QString, QString>{{chain(14) + QStringLiteral("/target"), QStringLiteral("Rust target")}}));
}

TEST_F(DevProjectsTest, ExcludedFoldersAndArtifacts)
{
    project(QStringLiteral("kept"), {QStringLiteral("package.json")}, {QStringLiteral("node_modules"), QStringLiteral(".next")});
    project(QStringLiteral("work/p"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    testSettings().exclusions.add(home.path(QStringLiteral("kept/node_modules")));
    testSettings().exclusions.add(home.path(QStringLiteral("work")));
    EXPECT_EQ(found(), (std::map<QString, QString>{{QStringLiteral("kept/.next"), QStringLiteral("Next.js .next")}}));
}

TEST_F(DevProjectsTest, ArtifactsInTheHomeFolder)
{
    project(QStringLiteral("."), {QStringLiteral("package.json")}, {QStringLiteral("node_modules")});
    const QList<DevEntry> entries = find();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, QFileInfo(home.path()).fileName());
    EXPECT_EQ(entries[0].subtitle, QStringLiteral("~"));
}

TEST_F(DevProjectsTest, LastChangeReasonAndPreselection)
{
    project(QStringLiteral("old"), {QStringLiteral("package.json")}, {QStringLiteral(".next"), QStringLiteral("node_modules")});
    home.setModified(QStringLiteral("old/package.json"), kNow.addDays(-90));
    project(QStringLiteral("recent"), {QStringLiteral("Cargo.toml")}, {QStringLiteral("target")});
    home.setModified(QStringLiteral("recent/Cargo.toml"), kNow.addSecs(-(90 * 86400 - 8640)));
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

TEST(DevProjectsRules, PreselectionByWholeDays)
{
    EXPECT_TRUE(DevProjects::preselected(std::nullopt, kNow));
    EXPECT_TRUE(DevProjects::preselected(kNow.addDays(-90), kNow));
    EXPECT_FALSE(DevProjects::preselected(kNow.addSecs(-(90 * 86400 - 1)), kNow));
    EXPECT_FALSE(DevProjects::preselected(kNow.addDays(200), kNow));
}

} // namespace
