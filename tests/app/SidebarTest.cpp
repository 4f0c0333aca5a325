#include "app/Sidebar.h"

#include "ShellFixture.h"
#include "app/SidebarRow.h"
#include "ui/TextLabel.h"
#include "util/Text.h"

#include <QTest>

namespace {

class SidebarTest : public ShellFixture
{
protected:
    Sidebar& makeSidebar()
    {
        if (!state)
            makeState();
        sidebar = std::make_unique<Sidebar>(*state, *removal);
        sidebar->resize(Sidebar::fixedWidth, 900);
        sidebar->show();
        settle();
        return *sidebar;
    }

    std::unique_ptr<Sidebar> sidebar;
};

TEST_F(SidebarTest, ListsTheFifteenModulesInTheirGroups)
{
    Sidebar& bar = makeSidebar();
    QList<Module> expected;
    for (const QList<Module>& group : Module::groups())
        expected += group;

    QList<Module> shown;
    for (const SidebarRow* row : bar.rows())
        shown.append(row->module());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), 15);
}

TEST_F(SidebarTest, GroupsAreSeparatedBelowTheFirst)
{
    Sidebar& bar = makeSidebar();
    // Smart Scan sits alone above the first divider, so the gap to Cleanup is
    // wider than the gap between two rows of one group.
    const int rowGap = bar.row(Module::largeFiles)->y() - bar.row(Module::cleanup)->geometry().bottom();
    const int groupGap = bar.row(Module::cleanup)->y() - bar.row(Module::smartScan)->geometry().bottom();
    EXPECT_GT(groupGap, rowGap + 10);
}

TEST_F(SidebarTest, ARowClickedAnywhereSelectsItsModule)
{
    Sidebar& bar = makeSidebar();
    SidebarRow* row = bar.row(Module::history);

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));

    EXPECT_EQ(state->module(), Module::history);
    EXPECT_TRUE(row->isSelected());
    EXPECT_FALSE(bar.row(Module::smartScan)->isSelected());
}

TEST_F(SidebarTest, TheHighlightFollowsModuleChangesFromElsewhere)
{
    Sidebar& bar = makeSidebar();
    state->setModule(Module::uninstaller);
    for (const SidebarRow* row : bar.rows())
        EXPECT_EQ(row->isSelected(), row->module() == Module::uninstaller);
}

TEST_F(SidebarTest, TheNoticeShowsWhileAccessIsMissing)
{
    FullDiskAccess::setProbeFile(home.path(QStringLiteral("probe")));
    Sidebar& bar = makeSidebar();
    EXPECT_TRUE(bar.accessNotice()->isVisible());

    state->setHasFDA(true);
    EXPECT_FALSE(bar.accessNotice()->isVisible());
    state->setHasFDA(false);
    EXPECT_TRUE(bar.accessNotice()->isVisible());
}

TEST_F(SidebarTest, TheFooterShowsTheTotalFreed)
{
    Sidebar& bar = makeSidebar();
    EXPECT_EQ(bar.freedLabel()->text(), formatBytes(0));

    removal->addFreed(2'500'000);
    EXPECT_EQ(bar.freedLabel()->text(), formatBytes(2'500'000));
}

} // namespace
