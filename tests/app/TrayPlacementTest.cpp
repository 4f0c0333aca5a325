/*
 * Checks TrayPlacement::popupRect against a table of icon, pointer and screen layouts, and
 * TrayPlacement::anchor on its own. Each row gives the tray icon rectangle (or none), the pointer,
 * the screen's available area and the panel size, and expects one exact rectangle. Going by the
 * rows, the panel sits just below a top icon or just above a bottom one, and is pushed sideways or
 * up to stay inside the available area.
 */
#include "app/TrayPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The panel size and a single 1600x1000 screen that most rows share.
const QSize panel(280, 300);
const QRect screen(0, 0, 1600, 1000);

struct Case {
    const char* name;
    QRect icon; // empty: the tray does not say where its icon is
    QPoint cursor;
    QRect available;
    QSize panel;
    QRect expected;
};

// Lets GoogleTest name a failing row by its text instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class TrayPlacementTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(TrayPlacementTest, PanelStaysOnTheScreenOfItsAnchor)
{
    const Case& c = GetParam();
    const QRect placed = TrayPlacement::popupRect(c.icon, c.cursor, c.available, c.panel);
    EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                  << placed.height();
    // Containment is checked only when the panel fits. In the last row a 300-high panel on a
    // 200-high area cannot fit, so only the exact rectangle is checked.
    if (c.panel.width() <= c.available.width() && c.panel.height() <= c.available.height()) {
        EXPECT_TRUE(c.available.contains(placed));
    }
}

// Row example: the icon at x 1576 would centre the panel at x 1447, ending at 1727. That is past
// 1600, so the panel is pulled back to 1600 - 280 = 1320, and y 28 puts it 4 below the icon's
// bottom edge at 24.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayPlacementTest,
    ::testing::Values(
        // The reported fault: the tray at the top right pushed the panel off the right edge.
        Case{"top right, below the icon", QRect(1576, 0, 24, 24), {}, screen, panel, QRect(1320, 28, 280, 300)},
        Case{"top left", QRect(0, 0, 24, 24), {}, screen, panel, QRect(0, 28, 280, 300)},
        Case{"centred under a middle icon", QRect(788, 0, 24, 24), {}, screen, panel, QRect(660, 28, 280, 300)},
        Case{"bottom panel, above the icon", QRect(1576, 976, 24, 24), {}, screen, panel,
             QRect(1320, 672, 280, 300)},
        Case{"below a top panel outside the available area", QRect(1570, 3, 24, 24), {}, QRect(0, 30, 1600, 970),
             panel, QRect(1320, 31, 280, 300)},
        Case{"second screen to the right", QRect(2860, 0, 20, 20), {}, QRect(1600, 0, 1280, 1024), panel,
             QRect(2600, 24, 280, 300)},
        Case{"no icon geometry: under the pointer", QRect(), QPoint(1590, 5), screen, panel,
             QRect(1320, 10, 280, 300)},
        Case{"no icon geometry, pointer at the bottom: above it", QRect(), QPoint(800, 995), screen, panel,
             QRect(661, 691, 280, 300)},
        Case{"invalid icon geometry counts as none", QRect(5, 5, -1, -1), QPoint(100, 100), screen, panel,
             QRect(0, 105, 280, 300)},
        Case{"screen lower than the panel: its top edge", QRect(700, 0, 24, 24), {}, QRect(0, 0, 800, 200), panel,
             QRect(520, 0, 280, 300)}),
    [](const ::testing::TestParamInfo<Case>& row) { return "case" + std::to_string(row.index); });

TEST(TrayPlacementAnchorTest, IconCentreElsePointer)
{
    // The anchor is the icon's QRect centre, (1587, 11). With no icon geometry the pointer is used
    // unchanged.
    EXPECT_EQ(TrayPlacement::anchor(QRect(1576, 0, 24, 24), QPoint(3, 3)), QPoint(1587, 11));
    EXPECT_EQ(TrayPlacement::anchor(QRect(), QPoint(3, 3)), QPoint(3, 3));
}

} // namespace
