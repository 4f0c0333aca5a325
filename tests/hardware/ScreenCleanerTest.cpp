/*
 * Drives a ScreenCleaner through starting and stopping, capturing input, and its two ways of
 * ending, using a clock the fixture moves by hand. The cleaner reads time only through the lambda
 * given at construction. Each test advances `now` and then waits with QTest::qWaitFor, because the
 * effect does not show within the step that moved the clock. Keys are delivered at once with
 * sendEvent, either to a separate counting widget or to the cleaner's first window.
 */
#include "hardware/ScreenCleaner.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Counts the keys that reach it.
class KeyCounter : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class ScreenCleanerTest : public ::testing::Test
{
protected:
    // The clock lambda captures this, so it reads `now` as each test changes it; `now` is declared
    // before `cleaner` and is therefore initialised first.
    ScreenCleanerTest()
        : cleaner([this] { return now; })
    {
    }
    // Stopping here takes down the windows and the blank override cursor even when a test fails
    // partway, so the next test starts without them.
    ~ScreenCleanerTest() override { cleaner.stop(); }

    void press(QWidget* target, Qt::Key key, bool repeat = false)
    {
        // The last argument marks the event as an auto-repeat; the text is left empty.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, {}, repeat);
        QApplication::sendEvent(target, &event);
    }
    void release(QWidget* target, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    CleaningController::Time now{};
    ScreenCleaner cleaner;
};

TEST_F(ScreenCleanerTest, CoversEveryScreenOnceAndHidesThePointer)
{
    cleaner.start();
    ASSERT_TRUE(cleaner.isRunning());
    EXPECT_EQ(cleaner.windows().size(), QGuiApplication::screens().size());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(cleaner.windows().first()->geometry(), QGuiApplication::screens().first()->geometry());

    cleaner.start(); // a second start adds nothing
    EXPECT_EQ(cleaner.windows().size(), QGuiApplication::screens().size());

    cleaner.stop();
    EXPECT_FALSE(cleaner.isRunning());
    EXPECT_TRUE(cleaner.windows().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    cleaner.stop(); // stopping again touches nothing
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ScreenCleanerTest, SwallowsInputUntilEscHasBeenHeld)
{
    KeyCounter other;
    other.show();
    cleaner.start();
    press(&other, Qt::Key_A);
    press(cleaner.windows().first(), Qt::Key_Escape);
    // The A aimed at the other widget never reaches it, so the cleaner swallows input meant for
    // other windows while it runs.
    EXPECT_EQ(other.keys, 0);

    // Key repeats arrive as release and press pairs, flagged as repeats or not:
    // they keep the hold going.
    now += 500ms;
    press(cleaner.windows().first(), Qt::Key_Escape, true);
    now += 500ms;
    release(cleaner.windows().first(), Qt::Key_Escape);
    press(cleaner.windows().first(), Qt::Key_Escape);
    // One second of unbroken hold, across a repeat and a release-press pair, brings progress to at
    // least half; one more second ends the run, which fits a two-second hold.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cleaner.controller().escProgress() >= 0.5; }, kPatienceMs));
    EXPECT_TRUE(cleaner.isRunning());
    now += 1s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cleaner.isRunning(); }, kPatienceMs));

    press(&other, Qt::Key_A);
    EXPECT_EQ(other.keys, 1); // input flows again
}

TEST_F(ScreenCleanerTest, EndsAfterSixtySeconds)
{
    cleaner.start();
    // A release with no press before it starts no hold, so the end below comes from the time limit
    // alone.
    release(cleaner.windows().first(), Qt::Key_Escape);
    now += 60s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cleaner.isRunning(); }, kPatienceMs));
    // Once the time is up, remaining() reads 0.
    EXPECT_EQ(cleaner.controller().remaining(), 0);
}

} // namespace
