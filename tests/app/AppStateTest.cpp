#include "app/AppState.h"

#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/FullDiskAccess.h"
#include "platform/UserDefaults.h"
#include "removal/RemovalCenter.h"
#include "startup/StartupModel.h"
#include "spacemap/DozozEdorModel.h"
#include "duplicates/DuplicatesModel.h"
#include "support/TestDir.h"
#include "uninstaller/UninstallerModel.h"
#include "util/Pools.h"
#include "util/Preferences.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class AppStateTest : public ::testing::Test
{
protected:
    AppStateTest() { home.becomeHome(); }
    ~AppStateTest() override { FullDiskAccess::setProbeFile({}); }

    TestDir home;
    RemovalCenter removal{home.path(QStringLiteral("history.json"))};
    Pools pools;
};

TEST_F(AppStateTest, FirstLaunchStartsOnSmartScanAndWritesNothing)
{
    const AppState state(removal, pools);

    EXPECT_EQ(state.module(), Module::smartScan);
    EXPECT_FALSE(state.junkToTrash());
    EXPECT_FALSE(UserDefaults::contains(Preferences::junkToTrashKey));
}

TEST_F(AppStateTest, JunkToTrashPersistsAcrossANewState)
{
    {
        AppState state(removal, pools);
        QSignalSpy changed(&state, &AppState::junkToTrashChanged);
        state.setJunkToTrash(true);
        EXPECT_EQ(changed.count(), 1);
    }
    const AppState relaunched(removal, pools);
    EXPECT_TRUE(relaunched.junkToTrash());
}

TEST_F(AppStateTest, EveryAssignmentIsWrittenEvenWhenUnchanged)
{
    AppState state(removal, pools);
    state.setJunkToTrash(false);

    EXPECT_TRUE(UserDefaults::contains(Preferences::junkToTrashKey));
    EXPECT_FALSE(UserDefaults::value(Preferences::junkToTrashKey).toBool());
}

TEST_F(AppStateTest, AStoredValueThatIsNoBooleanReadsFalse)
{
    UserDefaults::setValue(Preferences::junkToTrashKey, QStringLiteral("sometimes"));
    EXPECT_FALSE(AppState(removal, pools).junkToTrash());
}

TEST_F(AppStateTest, FullDiskAccessIsProbedOnCreation)
{
    FullDiskAccess::setProbeFile(home.path(QStringLiteral("missing")));
    EXPECT_FALSE(AppState(removal, pools).hasFDA());
    FullDiskAccess::setProbeFile(home.createFile(QStringLiteral("granted")));
    EXPECT_TRUE(AppState(removal, pools).hasFDA());
}

TEST_F(AppStateTest, SelectingTheShownModuleChangesNothing)
{
    AppState state(removal, pools);
    QSignalSpy changed(&state, &AppState::moduleChanged);
    state.setModule(Module::smartScan);
    state.setModule(Module::cleanup);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.module(), Module::cleanup);
}

TEST_F(AppStateTest, OwnsSixIdleModels)
{
    const AppState state(removal, pools);

    EXPECT_EQ(state.cleanup()->phase().kind, CleanupModel::Phase::idle);
    EXPECT_TRUE(state.cleanup()->categories().isEmpty());
    EXPECT_FALSE(state.largeFiles()->scanning());
    EXPECT_EQ(state.spaceMap()->path(), QStringList{home.path()});
    EXPECT_TRUE(state.spaceMap()->items().isEmpty());
    EXPECT_FALSE(state.spaceMap()->loading());
    EXPECT_FALSE(state.spaceMap()->started());
    EXPECT_TRUE(state.duplicates()->groups().isEmpty());
    EXPECT_EQ(state.duplicates()->root(), home.path(QStringLiteral("Downloads")));
    EXPECT_TRUE(state.duplicates()->status().isEmpty());
    EXPECT_FALSE(state.apps()->loaded());
    EXPECT_TRUE(state.startup()->items().isEmpty());
    EXPECT_FALSE(state.startup()->scanning());
    EXPECT_FALSE(state.startup()->hasScanned());
    EXPECT_FALSE(state.startup()->message().has_value());
    for (const QObject* model : std::initializer_list<const QObject*>{
             state.cleanup(), state.largeFiles(), state.spaceMap(), state.duplicates(), state.apps(), state.startup()})
        EXPECT_EQ(model->parent(), &state);
}

} // namespace
