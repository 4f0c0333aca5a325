/*
 * Runs uninstalls end to end. A real RemovalCenter, with its own history file, is wired into an
 * UninstallerModel through reviewBy and removes a running app from a temporary home. Each test
 * loads the model, selects an app and waits for its scan. It then calls uninstall, confirms the
 * pending review in the center and waits for the result. Finally it checks that the process ended,
 * the files are gone and the result text is right, and that restoring the history brings the files
 * back. Started ends the processes a test started when the test ends.
 */
#include "uninstaller/UninstallerModel.h"

#include "ModelFixture.h"
#include "platform/formats/AppImageFile.h"
#include "removal/RemovalCenter.h"
#include "support/AppImageMaker.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// A running application in ~/Applications with a cache, uninstalled through the
// real removal service: quit, moved to the Trash with its cache, recorded in the
// history and put back from there.
TEST(EndToEndTest, ARunningAppIsQuitRemovedWithItsFootprintAndRestorable)
{
    ModelFixture fixture;
    TestDir data;
    Pools pools;
    // The history file lives in a temporary folder, so the history holds only this test's entries.
    RemovalCenter center(pools, testSettings().defaults, testSettings().exclusions, data.path(QStringLiteral("history.json")));
    UninstallerModel::Services services = UninstallerModel::Services::system(reviewBy(center), pools.displays());
    UninstallerModel model(pools, testSettings().exclusions, services);

    const QString bundle = fixture.createBundle(QStringLiteral("Applications/Sleeper.app"),
                                                AppFixture::bundleInfo(QStringLiteral("org.example.sleeper"),
                                                                       QStringLiteral("Sleeper")));
    const QString cache = fixture.home().createFile(QStringLiteral("Library/Caches/org.example.sleeper/db"), 20000);
    // Started from inside the bundle, so the model can see the app running.
    QProcess* app = fixture.startAt(QStringLiteral("Applications/Sleeper.app/Contents/MacOS/Sleeper"));
    ASSERT_TRUE(waitFor(model.load()));
    model.select(bundle);
    // select starts a scan that runs on its own; footprint and isRunning are only read once
    // scanning has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, kPatienceMs));
    ASSERT_EQ(model.footprint().size(), 1);
    EXPECT_TRUE(model.isRunning());

    // uninstall returns a future at once. The removal then waits for confirmation in the center,
    // so a pending review must exist before done can finish.
    const QFuture<void> done = model.uninstall();
    ASSERT_TRUE(center.pending());
    // The review note opens by saying the app is running, since it will be quit.
    EXPECT_TRUE(center.pending()->note->startsWith(QStringLiteral("Sleeper is running.")));
    center.confirm(*center.pending());
    ASSERT_TRUE(waitFor(done, 30000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return app->state() == QProcess::NotRunning; }, kPatienceMs));
    // The test expects SIGTERM as the exit code, the signal used to quit the app.
    EXPECT_EQ(app->exitCode(), SIGTERM);
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_EQ(model.lastResult(), QStringLiteral("Sleeper was removed with 1 related item(s). You can restore it from History & Undo."));
    EXPECT_TRUE(model.alert().isEmpty());

    // A copy: restoring changes the history.
    const QList<HistoryEntry> history = center.history();
    // Two entries: the bundle and its one cache item.
    ASSERT_EQ(history.size(), 2);
    for (const HistoryEntry& entry : history) {
        EXPECT_EQ(entry.module, QStringLiteral("Uninstaller"));
        // Only the bundle's entry is restored; the cache stays in the Trash.
        if (entry.originalPath == bundle) {
            EXPECT_EQ(center.restore(entry), std::nullopt);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/Contents/Info.plist")));
}

// Processes a test starts, ended with it: one still running would outlive it.
struct Started
{
    // The owning pointers keep each QProcess alive for the whole test. The destructor kills and
    // waits for each one, which still runs when an assertion ends the test early.
    std::vector<std::unique_ptr<QProcess>> processes;

    ~Started()
    {
        for (const std::unique_ptr<QProcess>& process : processes) {
            process->kill();
            process->waitForFinished();
        }
    }
};

// `sleep` started as if by an AppImage: APPIMAGE names the image in its environment.
QProcess* startedBy(const QString& image, Started& started)
{
    std::vector<std::unique_ptr<QProcess>>& processes = started.processes;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("APPIMAGE"), image);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    // sleep itself is no image; only the APPIMAGE variable ties it to one.
    process->waitForStarted();
    processes.push_back(std::move(process));
    return processes.back().get();
}

// Two AppImages made here, each with a settings folder, a desktop entry and an icon
// from desktop integration, the first with an autostart entry and a folder named
// like a packaged program. The first runs and is uninstalled through the real
// removal service: its process is quit first, the other image's is left alone, its
// ticked items go to the Trash and History puts everything back.
TEST(EndToEndTest, AnAppImageIsQuitRemovedWithItsLeftoversAndRestorable)
{
    ModelFixture fixture;
    TestDir& home = fixture.home();
    // A package owns a program named foo, so the folder .config/foo is offered unticked.
    fixture.sysroot().createFile(QStringLiteral("var/lib/dpkg/info/foo.list"), QByteArray("/usr/bin/foo\n"));
    QStringList removable;
    const auto install = [&](const QString& relative, const QString& id, const QString& name, const QString& version) {
        const QString path = AppImageMaker::app(home, relative, id, name, version);
        const QString md5 = AppImageFile::integrationId(path);
        // For each image, removable collects the image, its settings file, its desktop entry and
        // its icon. The settings path is later swapped for its folder, because the folder is the
        // footprint item.
        removable << path << home.createFile(QStringLiteral(".config/") + id + QStringLiteral("/settings.ini"), 5000)
                  << home.createFile(QStringLiteral(".local/share/applications/appimagekit_") + md5 + u'-' + name
                                         + QStringLiteral(".desktop"),
                                     "[Desktop Entry]\nName=" + name.toUtf8() + "\nExec=" + path.toUtf8() + "\n")
                  << home.createFile(QStringLiteral(".local/share/icons/hicolor/48x48/apps/appimagekit_") + md5 + u'_'
                                         + id + QStringLiteral(".png"),
                                     AppImageMaker::png(48, Qt::blue));
        return path;
    };
    const QString foo = install(QStringLiteral("Applications/Foo.AppImage"), QStringLiteral("org.example.Foo"),
                                QStringLiteral("Foo"), QStringLiteral("1.2.3"));
    removable[1] = QFileInfo(removable[1]).path();
    // The autostart entry lands at index 4. Indices 1 to 4 are then Foo's four ticked items, and 0
    // to 4 are everything that will be removed.
    removable << home.createFile(QStringLiteral(".config/autostart/foo.desktop"),
                                 "[Desktop Entry]\nExec=" + foo.toUtf8() + " --minimized\n");
    const QString packaged = home.createFile(QStringLiteral(".config/foo/prefs"), 100);
    // Bar's four paths follow at indices 5 to 8 and must survive the uninstall.
    const QString bar = install(QStringLiteral("AppImages/Bar.AppImage"), QStringLiteral("org.example.Bar"),
                                QStringLiteral("Bar"), QStringLiteral("0.9"));
    Started processes;
    QProcess* fooRuns = startedBy(foo, processes);
    QProcess* barRuns = startedBy(bar, processes);

    TestDir data;
    Pools pools;
    RemovalCenter center(pools, testSettings().defaults, testSettings().exclusions, data.path(QStringLiteral("history.json")));
    UninstallerModel model(pools, testSettings().exclusions, UninstallerModel::Services::system(reviewBy(center), pools.displays()));
    ASSERT_TRUE(waitFor(model.load()));
    // Sizes arrive after load has finished, so the test waits until every app has one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(model.apps().begin(), model.apps().end(), [](const AppInfo& a) { return a.size.has_value(); });
    }, kPatienceMs));
    ASSERT_EQ(model.apps().size(), 2);
    for (const AppInfo& app : model.apps()) {
        EXPECT_FALSE(app.icon.isNull()) << app.name.toStdString();
        EXPECT_GT(*app.size, 0);
    }
    EXPECT_EQ(model.apps()[0].name + u' ' + model.apps()[0].version, QStringLiteral("Foo 1.2.3"));
    EXPECT_EQ(model.apps()[1].name + u' ' + model.apps()[1].version, QStringLiteral("Bar 0.9"));

    model.select(foo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, kPatienceMs));
    QStringList ticked;
    // The only item left unticked is the folder named after the packaged program.
    for (const Footprint& item : model.footprint()) {
        if (item.selected)
            ticked << item.url;
        else
            EXPECT_EQ(item.url, QFileInfo(packaged).path());
    }
    ticked.sort();
    QStringList expected = removable.mid(1, 4);
    expected.sort();
    EXPECT_EQ(ticked, expected);
    // Five items: four ticked, plus the unticked folder.
    EXPECT_EQ(model.footprint().size(), 5);
    ASSERT_EQ(model.processes().size(), 1);
    // Only Foo's process is found; Bar's sleep names the other image.
    EXPECT_EQ(model.processes()[0].pid, fooRuns->processId());

    const QFuture<void> done = model.uninstall();
    ASSERT_TRUE(center.pending());
    EXPECT_TRUE(center.pending()->note->startsWith(QStringLiteral("Foo is running.")));
    center.confirm(*center.pending());
    ASSERT_TRUE(waitFor(done, 30000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return fooRuns->state() == QProcess::NotRunning; }, kPatienceMs));
    EXPECT_EQ(fooRuns->exitCode(), SIGTERM);
    // Bar's process is left running.
    EXPECT_EQ(barRuns->state(), QProcess::Running);
    for (const QString& path : removable.mid(0, 5))
        EXPECT_FALSE(TestDir::exists(path)) << path.toStdString();
    // Unticked items stay where they were.
    EXPECT_TRUE(QFileInfo::exists(packaged));
    ASSERT_EQ(model.apps().size(), 1);
    EXPECT_EQ(model.apps()[0].url, bar);
    EXPECT_EQ(model.lastResult(), QStringLiteral("Foo was removed with 4 related item(s). You can restore it from History & Undo."));

    const QList<HistoryEntry> history = center.history();
    // Five entries: the image and its four ticked items.
    ASSERT_EQ(history.size(), 5);
    for (const HistoryEntry& entry : history)
        EXPECT_EQ(center.restore(entry), std::nullopt) << entry.originalPath.toStdString();
    for (const QString& path : removable.mid(0, 5))
        EXPECT_TRUE(TestDir::exists(path)) << path.toStdString();
    // value_or turns a failed read into default Facts, so the name comparison still runs and fails
    // instead of dereferencing an empty value.
    EXPECT_EQ(AppImageFile::read(foo).value_or(AppImageFile::Facts()).name, QStringLiteral("Foo"));
}

} // namespace
