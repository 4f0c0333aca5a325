#include "uninstaller/UninstallerModel.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(UninstallerModelTest, StartsEmptyAndIdle)
{
    const UninstallerModel model;
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_FALSE(model.loaded());
    EXPECT_TRUE(model.search().isEmpty());
    EXPECT_EQ(model.sort(), UninstallerModel::Sort::size);
    EXPECT_FALSE(model.unusedOnly());
    EXPECT_TRUE(model.selectedApp().isEmpty());
    EXPECT_TRUE(model.footprint().isEmpty());
    EXPECT_TRUE(model.processes().isEmpty());
    EXPECT_FALSE(model.scanning());
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(model.alert().isEmpty());
    EXPECT_TRUE(model.lastResult().isEmpty());
}

} // namespace
