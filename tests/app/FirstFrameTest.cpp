#include "app/FirstFrame.h"

#include "support/Wait.h"

#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the window's paints, so a step can tell whether the first one came before it.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FirstFrameTest, TheStepRunsOnceAfterTheFirstPaint)
{
    PaintCounter window;
    QObject owner;
    int runs = 0;
    int paintsBefore = -1;
    FirstFrame::then(&window, &owner, [&] {
        ++runs;
        paintsBefore = window.paints;
    });
    EXPECT_EQ(runs, 0) << "nothing runs before the event loop";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, kPatienceMs));
    EXPECT_GE(paintsBefore, 1);
    window.update();
    QTest::qWait(50);
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

// A window that never paints (never shown here) still lets the step run, after a
// second; an owner that is gone takes its step along.
TEST(FirstFrameTest, WithoutAFrameTheStepRunsLaterAndNeverWithoutItsOwner)
{
    QWidget window;
    QObject owner;
    int runs = 0;
    FirstFrame::then(&window, &owner, [&] { ++runs; });
    auto gone = std::make_unique<QObject>();
    int orphanRuns = 0;
    FirstFrame::then(&window, gone.get(), [&] { ++orphanRuns; });
    gone.reset();

    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, kPatienceMs));
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(orphanRuns, 0);
}

} // namespace
