/*
 * Checks that PhotographedPage::of finds a sheet painted on a plain desk and returns the page
 * upright, at most 1024 pixels on its longer side. It also checks that it finds nothing when the
 * light leaves no white in the paper. sheetOnADesk paints the picture for each case.
 */
#include "imaging/PhotographedPage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A sheet with lines of ink lying on a wooden desk.
QImage sheetOnADesk(QSize size, QColor paper, QColor desk, QColor ink)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(desk);
    QPainter painter(&picture);
    // The sheet is the middle third across and three quarters of the height, so it is taller than
    // wide; at 640 × 480 it is 213 × 360 with its corner at (213, 60).
    const QRect sheet(size.width() / 3, size.height() / 8, size.width() / 3, size.height() * 3 / 4);
    painter.fillRect(sheet, paper);
    for (int line = 0; line < 12; ++line) {
        // Twelve ink lines start 2/64 down the sheet and are spaced 5/64 apart, each a little over
        // an eightieth of the sheet high; their lengths cycle from half to eight tenths of the
        // width.
        const int top = sheet.top() + sheet.height() * (2 + line * 5) / 64;
        painter.fillRect(QRect(sheet.left() + sheet.width() / 10, top, sheet.width() * (5 + line % 4) / 10, sheet.height() / 80 + 1),
                         ink);
    }
    return picture;
}

TEST(PhotographedPageTest, FindsThePageOnlyUnderALightWithSomeWhiteInIt)
{
    struct Case
    {
        const char* name;
        QSize size;
        QColor paper;
        QColor desk;
        bool found;
    };
    const QColor wood(120, 80, 40);
    const Case cases[] = {
        {"warm light", {640, 480}, QColor(250, 220, 175), QColor(118, 70, 28), true},
        {"a phone's full size, looked at small", {4000, 3000}, QColor(250, 250, 250), wood, true},
        // Measured by a light without green or blue, any green at all would count as paper.
        {"paper lit red beside a dark green desk", {640, 480}, QColor(250, 0, 0), QColor(40, 60, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ink is the same dark grey in every case.
        const QImage page = PhotographedPage::of(sheetOnADesk(c.size, c.paper, c.desk, QColor(30, 30, 30)));
        EXPECT_EQ(!page.isNull(), c.found);
        if (!page.isNull()) {
            EXPECT_LE(std::max(page.width(), page.height()), 1024);
            EXPECT_LT(page.width(), page.height()); // the sheet stands upright
        }
    }
}

} // namespace
