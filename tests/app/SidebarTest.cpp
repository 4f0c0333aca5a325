#include "app/Sidebar.h"

#include "ShellFixture.h"
#include "app/MainWindow.h"
#include "app/SidebarRow.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/ScrollPane.h"
#include "ui/paint/TextLabel.h"
#include "util/Text.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

namespace {

class SidebarTest : public ShellFixture
{
protected:
    Sidebar& makeSidebar()
    {
        if (!state)
            makeState();
        sidebar = std::make_unique<Sidebar>(*state, *preferences, *removal);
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

// A screen reader reads each row as a button with the module's title as written:
// an "&" is no mnemonic mark.
TEST_F(SidebarTest, ScreenReadersReadEachTitleAsWritten)
{
    Sidebar& bar = makeSidebar();
    QStringList read;
    for (SidebarRow* row : bar.rows()) {
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(reading->role(), QAccessible::PushButton);
        read.append(reading->text(QAccessible::Name));
    }
    for (const char* title : {"Large & Old Files", "Startup & Security", "Battery & Hardware", "History & Undo"})
        EXPECT_TRUE(read.contains(QLatin1String(title))) << title;
    EXPECT_EQ(read.size(), 15);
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

// A row's size comes from its tile, not from its title, so that no title is shaped
// on the way to the first frame; every title still fits its row uncut.
TEST_F(SidebarTest, RowsAreOneSizeAndEveryTitleFitsUncut)
{
    Sidebar& bar = makeSidebar();
    const QSize hint = bar.rows().first()->sizeHint();
    constexpr int besideTheTitle = 8 + 26 + 10 + 8; // paddings, tile and the gap after it
    for (SidebarRow* row : bar.rows()) {
        EXPECT_EQ(row->sizeHint(), hint) << row->text().toStdString();
        row->setSelected(!row->isSelected());
        EXPECT_EQ(row->sizeHint(), hint) << row->text().toStdString(); // the bolder title changes nothing
        const qreal title = QFontMetricsF(Symbols::textFont(13, QFont::DemiBold)).horizontalAdvance(row->text());
        EXPECT_LE(title, row->width() - besideTheTitle) << row->text().toStdString();
    }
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

    preferences->setHasFDA(true);
    EXPECT_FALSE(bar.accessNotice()->isVisible());
    preferences->setHasFDA(false);
    EXPECT_TRUE(bar.accessNotice()->isVisible());
}

TEST_F(SidebarTest, TheFooterShowsTheTotalFreed)
{
    Sidebar& bar = makeSidebar();
    EXPECT_EQ(bar.freedLabel()->text(), formatBytes(0));

    removal->addFreed(2'500'000);
    EXPECT_EQ(bar.freedLabel()->text(), formatBytes(2'500'000));
}

// A window too short for every row (a 1280 × 800 screen, the notice shown): the
// rows scroll, the footer stays below them, and the row the keyboard moves to
// comes into view.
TEST_F(SidebarTest, ATooShortSidebarScrollsTheFocusedRowIntoView)
{
    makeState();
    preferences->setHasFDA(false);
    Sidebar& bar = makeSidebar();
    bar.resize(Sidebar::fixedWidth, MainWindow::minimumWindowSize.height());
    QApplication::setActiveWindow(&bar);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    settle();

    const QWidget* viewport = bar.moduleScroll()->viewport();
    const auto inView = [viewport](const QWidget* row) {
        const QRect place(row->mapTo(viewport, QPoint()), row->size());
        return viewport->rect().contains(place);
    };
    SidebarRow* settings = bar.row(Module::settings);
    ASSERT_FALSE(inView(settings)) << "the window is tall enough for every row";
    // The footer lies below the rows, never over them.
    const QRect rows(viewport->mapTo(&bar, QPoint()), viewport->size());
    EXPECT_LE(rows.bottom(), bar.freedLabel()->mapTo(&bar, QPoint()).y());

    SidebarRow* first = bar.row(Module::smartScan);
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(settings->hasFocus());
    EXPECT_TRUE(inView(settings));
    QTest::keyClick(settings, Qt::Key_Return);
    EXPECT_EQ(state->module(), Module::settings);

    for (int i = 0; i < 20; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(inView(first));
}

// Every module can be reached by mouse at the size the window opens at and at
// 1280 × 720: its row is in view, or the list shows a scroll bar whose track,
// clicked, brings the row into view. Every title stays whole beside the bar.
TEST_F(SidebarTest, EveryRowIsInViewOrScrolledToWithAVisibleBar)
{
    makeState();
    const struct
    {
        const char* name;
        QSize size;
    } sizes[] = {
        {"the designed size", MainWindow::designedSize},
        {"opened on a 1280 x 800 screen", QSize(1280, 768)},
        {"1280 x 720", QSize(1280, 720)},
        {"the minimum", MainWindow::minimumWindowSize},
    };
    for (const auto& size : sizes) {
        MainWindow window(*context);
        window.resize(size.size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        const Sidebar* bar = window.findChild<Sidebar*>();
        ASSERT_TRUE(bar);
        const QWidget* viewport = bar->moduleScroll()->viewport();
        QScrollBar* scroll = bar->moduleScroll()->verticalScrollBar();
        const auto inView = [viewport](const QWidget* row) {
            return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint()), row->size()));
        };
        const bool allShown = std::all_of(bar->rows().begin(), bar->rows().end(), inView);
        EXPECT_EQ(scroll->isVisible(), !allShown) << size.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(scroll)->text(QAccessible::Name), QStringLiteral("Modules"));
        // A click on the bar's track below its handle, or above it.
        const auto clickTrack = [scroll](QStyle::SubControl part) {
            QStyleOptionSlider option;
            option.initFrom(scroll);
            option.orientation = Qt::Vertical;
            option.minimum = scroll->minimum();
            option.maximum = scroll->maximum();
            option.sliderPosition = option.sliderValue = scroll->value();
            option.pageStep = scroll->pageStep();
            option.singleStep = scroll->singleStep();
            const QRect track = scroll->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, scroll);
            if (!track.isEmpty())
                QTest::mouseClick(scroll, Qt::LeftButton, {}, track.center());
        };
        for (SidebarRow* row : bar->rows()) {
            // Down the list, then up it, as a person looking for the row would.
            for (const QStyle::SubControl part : {QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage}) {
                for (int click = 0; click < 20 && !inView(row); ++click)
                    clickTrack(part);
            }
            EXPECT_TRUE(inView(row)) << size.name << ": " << row->text().toStdString();
            constexpr int besideTheTitle = 8 + 26 + 10 + 8; // paddings, tile and the gap after it
            const qreal title = QFontMetricsF(Symbols::textFont(13, QFont::DemiBold)).horizontalAdvance(row->text());
            EXPECT_LE(title, row->width() - besideTheTitle) << size.name << ": " << row->text().toStdString();
        }
    }
}

struct FitCase
{
    const char* name;
    QRect area;
    QMargins frame;
    QRect expected;
};

// The designed size where it fits, the free height where it does not (never
// below the minimum), centred, with the title bar inside the free area.
TEST(MainWindowFit, FitsTheScreensFreeArea)
{
    const FitCase cases[] = {
        {"1920 x 1080", QRect(0, 0, 1920, 1080), QMargins(0, 30, 0, 0), QRect(320, 115, 1280, 880)},
        {"1280 x 800 under a 24-point panel", QRect(0, 24, 1280, 776), QMargins(0, 30, 0, 0),
         QRect(0, 54, 1280, 746)},
        {"1280 x 800, frame all round", QRect(0, 0, 1280, 800), QMargins(4, 24, 4, 4), QRect(4, 24, 1272, 772)},
        {"1024 x 600: the minimum, title bar on screen", QRect(0, 0, 1024, 600), QMargins(0, 30, 0, 0),
         QRect(0, 30, 1080, 700)},
        {"second screen", QRect(1920, 0, 1366, 768), QMargins(0, 30, 0, 0), QRect(1963, 30, 1280, 738)},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(MainWindow::fittedGeometry(MainWindow::designedSize, c.area, c.frame), c.expected) << c.name;
}

} // namespace
