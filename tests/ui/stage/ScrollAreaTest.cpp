/*
 * Runs one layout scenario against ScrollArea::over with a thin bar. The content is scrolled to
 * its end with the button at its foot focused, then a MessageLine above the area grows. After the
 * area loses height, the focused button must be back wholly inside the viewport.
 */
#include "ui/containers/ScrollArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/MessageLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A message line appearing above a scroll area makes it shorter: the focused
// button at its bottom stays wholly in view instead of being pushed half off.
TEST(ScrollAreaTest, TheFocusedControlStaysInViewWhenTheAreaGetsShorter)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* message = new MessageLine;
    column->addWidget(message);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    // 600 pixels of spacing make the content taller than the 300-high window, so the area has to
    // scroll.
    rows->addSpacing(600);
    auto* last = new GlassButton(QStringLiteral("Open"));
    rows->addWidget(last);
    QScrollArea* area = ScrollArea::over(content, ScrollArea::Bar::thin);
    column->addWidget(area, 1);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus-driven scrolling needs an active window, so the test stops if activation never
    // arrives.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    last->setFocus(Qt::TabFocusReason);
    // At the end of the scroll the button sits at the viewport's bottom edge, where any loss of
    // height would cut it off.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const auto inView = [&] {
        const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        return area->viewport()->rect().contains(shown);
    };
    ASSERT_TRUE(inView());

    const int tall = area->height();
    message->setMessage(QStringLiteral("A message that takes a line of its own above the area."));
    message->setMinimumHeight(60);
    // Layout runs through posted events, so the test first waits for the shrink, then waits up to
    // a second for the button to come back into view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->height() < tall; }));
    EXPECT_TRUE(QTest::qWaitFor(inView, 1000));
}

} // namespace
