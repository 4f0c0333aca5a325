#include "uninstaller/UninstallerModel.h"

#include "ModelFixture.h"
#include "removal/RemovalCenter.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A running application in ~/Applications with a cache, uninstalled through the
// real removal service: quit, moved to the Trash with its cache, recorded in the
// history and put back from there.
TEST(EndToEndTest, ARunningAppIsQuitRemovedWithItsFootprintAndRestorable)
{
    ModelFixture fixture;
    TestDir data;
    RemovalCenter center(data.path(QStringLiteral("history.json")));
    UninstallerModel::Services services = UninstallerModel::Services::system(reviewBy(center));
    UninstallerModel model(services);

    const QString bundle = fixture.createBundle(QStringLiteral("Applications/Sleeper.app"),
                                                AppFixture::bundleInfo(QStringLiteral("org.example.sleeper"),
                                                                       QStringLiteral("Sleeper")));
    const QString cache = fixture.home().createFile(QStringLiteral("Library/Caches/org.example.sleeper/db"), 20000);
    QProcess* app = fixture.startAt(QStringLiteral("Applications/Sleeper.app/Contents/MacOS/Sleeper"));
    model.load();
    model.select(bundle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }));
    ASSERT_EQ(model.footprint().size(), 1);
    EXPECT_TRUE(model.isRunning());

    const QFuture<void> done = model.uninstall();
    ASSERT_TRUE(center.pending());
    EXPECT_TRUE(center.pending()->note->startsWith(QStringLiteral("Sleeper is running.")));
    center.confirm(*center.pending());
    ASSERT_TRUE(waitFor(done, 30000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return app->state() == QProcess::NotRunning; }));
    EXPECT_EQ(app->exitCode(), SIGTERM);
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_EQ(model.lastResult(), QStringLiteral("Sleeper was removed with 1 related item(s). You can restore it from History & Undo."));
    EXPECT_TRUE(model.alert().isEmpty());

    // A copy: restoring changes the history.
    const QList<HistoryEntry> history = center.history();
    ASSERT_EQ(history.size(), 2);
    for (const HistoryEntry& entry : history) {
        EXPECT_EQ(entry.module, QStringLiteral("Uninstaller"));
        if (entry.originalPath == bundle) {
            EXPECT_EQ(center.restore(entry), std::nullopt);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/Contents/Info.plist")));
}

} // namespace
