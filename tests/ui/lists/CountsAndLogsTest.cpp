/*
 * Checks three widgets through their getters and their rendered pixels: a count badge whose fill
 * fades as its count drops to zero and which is never narrower than tall, a log view that keeps
 * all appended text and stays at its end, and a filter field whose clear button exists only once
 * it is made clearable and shows only while there is text.
 */
#include "ui/controls/FilterField.h"
#include "ui/lists/LogView.h"
#include "ui/paint/CountBadge.h"

#include "support/Render.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using CountBadgeTest = KitTest;

TEST_F(CountBadgeTest, FaintAtZero)
{
    const QColor orange(255, 159, 10);
    CountBadge badge(3, orange);
    EXPECT_NEAR(badge.fillColor().alphaF(), 0.35, 0.01);
    badge.setCount(0);
    // A count of zero lowers the fill's alpha from about 0.35 to about 0.12, each within 0.01.
    EXPECT_NEAR(badge.fillColor().alphaF(), 0.12, 0.01);
    badge.resize(badge.sizeHint());
    EXPECT_GE(badge.width(), badge.height()); // never narrower than round
    // A 3 by 1 strip at the left edge, halfway down, is averaged; the badge colour has red 255 and
    // blue 10, so red must outweigh blue there.
    const QColor middle = Render::average(Render::onBlack(badge), QRect(0, badge.height() / 2, 3, 1));
    EXPECT_GT(middle.red(), middle.blue());
}

using LogViewTest = KitTest;

TEST_F(LogViewTest, KeepsTheEndInView)
{
    LogView log(150);
    log.resize(400, 150);
    log.show();
    for (int i = 0; i < 200; ++i)
        log.append(QStringLiteral("line %1\n").arg(i));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.text().startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("line 199\n")));
    EXPECT_TRUE(log.isAtEnd());
    log.setText(QStringLiteral("fresh"));
    EXPECT_EQ(log.text(), QStringLiteral("fresh"));
    EXPECT_TRUE(log.editor()->isReadOnly());
}

using FilterFieldTest = KitTest;

TEST_F(FilterFieldTest, ClearButtonWhileThereIsText)
{
    FilterField field(QStringLiteral("Search apps"), 150);
    // Before setClearable(true) there is no clear button at all, so the getter returns null.
    EXPECT_EQ(field.clearButton(), nullptr);
    field.setClearable(true);
    field.show();
    const QSize empty = field.sizeHint();
    EXPECT_FALSE(field.clearButton()->isVisible());
    field.setText(QStringLiteral("note"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.sizeHint(), empty); // the field keeps its width
    field.clearButton()->click();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(field.clearButton()->isVisible());
}

} // namespace
