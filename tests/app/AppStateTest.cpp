/*
 * Tests the app's starting state: the first module, the junk-to-Trash preference and how it is
 * stored, the Full Disk Access probe, module selection, and the idle start of each model AppModels
 * owns. Every test runs with a fresh test folder as home. Preferences are written to the test
 * settings' defaults, and the fixture clears the Full Disk Access probe file afterwards.
 */
#include "app/AppState.h"

#include "app/AppModels.h"
#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/desktop/FullDiskAccess.h"
#include "removal/RemovalCenter.h"
#include "startup/StartupModel.h"
#include "spacemap/DozozEdorModel.h"
#include "duplicates/DuplicatesModel.h"
#include "support/TestDir.h"
#include "uninstaller/UninstallerModel.h"
#include "support/TestSettings.h"
#include "util/Preferences.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class AppStateTest : public ::testing::Test
{
protected:
    AppStateTest() { home.becomeHome(); }
    // An empty probe path undoes the path a test set, so later tests do not probe this test's
    // file.
    ~AppStateTest() override { FullDiskAccess::setProbeFile({}); }

    TestDir home;
    Pools pools;
    // The removal history lives in the test home's history.json.
    RemovalCenter removal{pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("history.json"))};
};

TEST_F(AppStateTest, FirstLaunchStartsOnSmartScanAndWritesNothing)
{
    const AppState state;
    const Preferences preferences(testSettings().defaults);

    EXPECT_EQ(state.module(), Module::smartScan);
    EXPECT_FALSE(preferences.junkToTrash());
    // Reading the preference must not write it: the key stays absent until a setter runs.
    EXPECT_FALSE(testSettings().defaults.contains(Preferences::junkToTrashKey));
}

TEST_F(AppStateTest, JunkToTrashPersistsAcrossANewState)
{
    {
        Preferences preferences(testSettings().defaults);
        QSignalSpy changed(&preferences, &Preferences::junkToTrashChanged);
        preferences.setJunkToTrash(true);
        // One signal for the one change, from the stored false to true.
        EXPECT_EQ(changed.count(), 1);
    }
    // A second Preferences over the same defaults must read the stored true back.
    const Preferences relaunched(testSettings().defaults);
    EXPECT_TRUE(relaunched.junkToTrash());
}

TEST_F(AppStateTest, EveryAssignmentIsWrittenEvenWhenUnchanged)
{
    Preferences preferences(testSettings().defaults);
    // false equals the value already read, so no signal is due. The key still appears, because the
    // setter writes before its equality check.
    preferences.setJunkToTrash(false);

    EXPECT_TRUE(testSettings().defaults.contains(Preferences::junkToTrashKey));
    EXPECT_FALSE(testSettings().defaults.value(Preferences::junkToTrashKey).toBool());
}

TEST_F(AppStateTest, AStoredValueThatIsNoBooleanReadsFalse)
{
    testSettings().defaults.setValue(Preferences::junkToTrashKey, QStringLiteral("sometimes"));
    // A text other than "true" falls to the reader's non-Boolean case and reads false.
    EXPECT_FALSE(Preferences(testSettings().defaults).junkToTrash());
}

TEST_F(AppStateTest, FullDiskAccessIsProbedOnCreation)
{
    // A missing probe file means no access and an existing one means access, each checked when a
    // Preferences is built.
    FullDiskAccess::setProbeFile(home.path(QStringLiteral("missing")));
    EXPECT_FALSE(Preferences(testSettings().defaults).hasFDA());
    FullDiskAccess::setProbeFile(home.createFile(QStringLiteral("granted")));
    EXPECT_TRUE(Preferences(testSettings().defaults).hasFDA());
}

TEST_F(AppStateTest, SelectingTheShownModuleChangesNothing)
{
    AppState state;
    QSignalSpy changed(&state, &AppState::moduleChanged);
    // smartScan is already shown, so only the switch to cleanup emits a signal.
    state.setModule(Module::smartScan);
    state.setModule(Module::cleanup);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.module(), Module::cleanup);
}

TEST_F(AppStateTest, TheAppsModelsStartIdle)
{
    const AppModels models(pools, testSettings().exclusions, removal);

    EXPECT_EQ(models.cleanup().phase().kind, CleanupModel::Phase::idle);
    EXPECT_TRUE(models.cleanup().categories().isEmpty());
    EXPECT_FALSE(models.largeFiles().scanning());
    // The space map starts at the test home, and the duplicates finder starts at its Downloads
    // folder.
    EXPECT_EQ(models.spaceMap().path(), QStringList{home.path()});
    EXPECT_TRUE(models.spaceMap().items().isEmpty());
    EXPECT_FALSE(models.spaceMap().loading());
    EXPECT_FALSE(models.spaceMap().started());
    EXPECT_TRUE(models.duplicates().groups().isEmpty());
    EXPECT_EQ(models.duplicates().root(), home.path(QStringLiteral("Downloads")));
    EXPECT_TRUE(models.duplicates().status().isEmpty());
    EXPECT_FALSE(models.apps().loaded());
    EXPECT_TRUE(models.startup().items().isEmpty());
    EXPECT_FALSE(models.startup().scanning());
    EXPECT_FALSE(models.startup().hasScanned());
    EXPECT_FALSE(models.startup().message().has_value());
    // Each model is a QObject child of AppModels, so the models are deleted with it.
    for (const QObject* model : std::initializer_list<const QObject*>{&models.cleanup(), &models.largeFiles(),
                                                                      &models.spaceMap(), &models.duplicates(),
                                                                      &models.apps(), &models.startup()})
        EXPECT_EQ(model->parent(), &models);
}

} // namespace
