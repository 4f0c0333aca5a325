/*
 * Tests the menu-bar panel over a SystemMonitor that reads stat, meminfo and uptime from files the
 * fixture writes, and storage from a real folder. Each test builds the monitor from m_sources and
 * then the view. To move the figures, a test rewrites a file and calls refresh, and the view
 * follows that sample. Children are found by their title or text through childWhere, which records
 * a test failure and gives null when no child matches.
 */
#include "monitor/MenuBarView.h"

#include "monitor/Meter.h"
#include "platform/machine/SystemMonitor.h"
#include "support/TestDir.h"
#include "ui/charts/Sparkline.h"
#include "ui/paint/TextLabel.h"
#include "util/MonitorText.h"
#include "util/Text.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MenuBarViewTest : public testing::Test
{
protected:
    MenuBarViewTest()
    {
        // The first sample has 100 user, 100 system and 800 idle ticks. With nothing earlier to
        // compare against, the load reads 0%.
        m_dir.createFile(QStringLiteral("stat"), QByteArray("cpu  100 0 100 800 0 0 0 0 0 0\n"));
        // 16,000,000 kB in total and 12,000,000 kB available leave 4,000,000 kB used, a share of
        // 0.25, shown in bytes (kB × 1024).
        m_dir.createFile(QStringLiteral("meminfo"),
                         QByteArray("MemTotal: 16000000 kB\nMemAvailable: 12000000 kB\n"));
        // 273,600 seconds is 3 days (259,200) plus 14,400 seconds, or 4 hours: "Up 3d 4h".
        m_dir.createFile(QStringLiteral("uptime"), QByteArray("273600.5 1000.0\n"));
        // The storage source is a real folder, so its free space is the disk's own. Storage checks
        // therefore read diskFree and diskFraction from the monitor instead of fixed numbers.
        m_sources = {m_dir.path(QStringLiteral("stat")), m_dir.path(QStringLiteral("meminfo")),
                     m_dir.path(QStringLiteral("uptime")), m_dir.createDir(QStringLiteral("volume"))};
    }

    template <typename T, typename Match>
    static T* childWhere(const MenuBarView& view, const QString& what, Match matches)
    {
        for (T* child : view.findChildren<T*>())
            if (matches(*child))
                return child;
        // ADD_FAILURE does not stop the test; the null return is for the caller to handle, as
        // uptimeText does.
        ADD_FAILURE() << "no " << what.toStdString();
        return nullptr;
    }

    static Meter* meter(const MenuBarView& view, const QString& title)
    {
        return childWhere<Meter>(view, title, [&](const Meter& m) { return m.title() == title; });
    }

    static QPushButton* button(const MenuBarView& view, const QString& title)
    {
        return childWhere<QPushButton>(view, title, [&](const QPushButton& b) { return b.text() == title; });
    }

    static QString uptimeText(const MenuBarView& view)
    {
        // The uptime label is the only text known to start with "Up ", so it is picked out by that
        // prefix.
        const auto isUptime = [](const TextLabel& label) { return label.text().startsWith(QStringLiteral("Up ")); };
        const TextLabel* label = childWhere<TextLabel>(view, QStringLiteral("uptime"), isUptime);
        return label ? label->text() : QString();
    }

    TestDir m_dir;
    SystemMonitor::Sources m_sources;
};

TEST_F(MenuBarViewTest, ShowsTheMonitorsFigures)
{
    SystemMonitor monitor(m_sources);
    const MenuBarView view(&monitor);

    EXPECT_EQ(uptimeText(view), QStringLiteral("Up 3d 4h"));
    EXPECT_EQ(meter(view, QStringLiteral("CPU"))->text(), QStringLiteral("0%"));
    // Each meter has its own tint: amber for CPU, violet for memory and blue for storage.
    EXPECT_EQ(meter(view, QStringLiteral("CPU"))->tint(), QColor(251, 191, 36));
    EXPECT_EQ(meter(view, QStringLiteral("Memory"))->text(),
              formatBytes(4000000ll * 1024) + QStringLiteral(" of ") + formatBytes(16000000ll * 1024));
    EXPECT_DOUBLE_EQ(meter(view, QStringLiteral("Memory"))->value(), 0.25);
    EXPECT_EQ(meter(view, QStringLiteral("Memory"))->tint(), QColor(192, 132, 252));
    EXPECT_EQ(meter(view, QStringLiteral("Storage"))->text(),
              formatBytes(monitor.diskFree()) + QStringLiteral(" free"));
    EXPECT_DOUBLE_EQ(meter(view, QStringLiteral("Storage"))->value(), monitor.diskFraction());
    EXPECT_EQ(meter(view, QStringLiteral("Storage"))->tint(), QColor(96, 165, 250));
    // The sparkline starts as 40 zeros, with the first 0% sample at the end.
    EXPECT_EQ(view.findChild<Sparkline*>()->values(), QList<double>(40, 0.0));
}

TEST_F(MenuBarViewTest, FollowsEverySample)
{
    SystemMonitor monitor(m_sources);
    const MenuBarView view(&monitor);
    // Against the first sample, busy ticks rise by 30 and total ticks by 120 (30 + 90 idle), so
    // the load is 30 / 120 = 25%.
    m_dir.createFile(QStringLiteral("stat"), QByteArray("cpu  130 0 100 890 0 0 0 0 0 0\n"));
    // 120 seconds more still rounds to 3 days 4 hours. Below, 60 seconds reads "Up 1m".
    m_dir.createFile(QStringLiteral("uptime"), QByteArray("273720 1000.0\n"));
    monitor.refresh();

    EXPECT_EQ(meter(view, QStringLiteral("CPU"))->text(), QStringLiteral("25%"));
    EXPECT_DOUBLE_EQ(meter(view, QStringLiteral("CPU"))->value(), 0.25);
    EXPECT_EQ(view.findChild<Sparkline*>()->values().last(), 0.25);
    EXPECT_EQ(uptimeText(view), QStringLiteral("Up 3d 4h"));
    m_dir.createFile(QStringLiteral("uptime"), QByteArray("60 1.0\n"));
    monitor.refresh();
    EXPECT_EQ(uptimeText(view), QStringLiteral("Up 1m"));
}

TEST_F(MenuBarViewTest, MemoryWithoutTotalShowsTheStub)
{
    // A meminfo path with no file behind it gives no total, so the meter shows 0 and zero bytes of
    // zero bytes.
    m_sources.meminfo = m_dir.path(QStringLiteral("no meminfo"));
    SystemMonitor monitor(m_sources);
    const MenuBarView view(&monitor);
    EXPECT_EQ(meter(view, QStringLiteral("Memory"))->value(), 0);
    EXPECT_EQ(meter(view, QStringLiteral("Memory"))->text(), QStringLiteral("Zero KB of Zero KB"));
}

TEST_F(MenuBarViewTest, ButtonsAskToOpenOrQuit)
{
    SystemMonitor monitor(m_sources);
    MenuBarView view(&monitor);
    QSignalSpy open(&view, &MenuBarView::openRequested);
    QSignalSpy quit(&view, &MenuBarView::quitRequested);
    button(view, QStringLiteral("Open Brimstack"))->click();
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(quit.count(), 0);
    button(view, QStringLiteral("Quit"))->click();
    EXPECT_EQ(quit.count(), 1);
}

// Each meter reads the number its text shows: the processor's load cut toward
// zero, as written, and the storage's share beside the space free as used.
TEST_F(MenuBarViewTest, EachMeterReadsTheNumberItsTextShows)
{
    SystemMonitor monitor(m_sources);
    const MenuBarView view(&monitor);
    // Against the first sample, busy ticks rise by 637 and idle by 363, a load of 637 / 1,000. The
    // percentage is cut toward zero, to 63, not rounded to 64.
    m_dir.createFile(QStringLiteral("stat"), QByteArray("cpu  737 0 100 1163 0 0 0 0 0 0\n")); // a load of 0.637
    monitor.refresh();
    const auto reading = [&](const QString& title) { return QAccessible::queryAccessibleInterface(meter(view, title)); };

    ASSERT_EQ(meter(view, QStringLiteral("CPU"))->text(), QStringLiteral("63%"));
    EXPECT_EQ(reading(QStringLiteral("CPU"))->text(QAccessible::Value), QStringLiteral("63%"));
    EXPECT_EQ(reading(QStringLiteral("CPU"))->valueInterface()->currentValue().toInt(), 63);

    // The storage percentage is also cut toward zero. Its spoken value is the meter's free-space
    // text followed by ", N% used".
    const int used = int(std::trunc(monitor.diskFraction() * 100));
    const QString usedText = QString::number(used) + QStringLiteral("% used");
    EXPECT_EQ(reading(QStringLiteral("Storage"))->valueInterface()->currentValue().toInt(), used);
    EXPECT_EQ(reading(QStringLiteral("Storage"))->text(QAccessible::Value),
              meter(view, QStringLiteral("Storage"))->text() + QStringLiteral(", ") + usedText);
}

// Ctrl+Q in the panel quits, as its Quit button does.
TEST_F(MenuBarViewTest, ControlQAsksToQuit)
{
    SystemMonitor monitor(m_sources);
    MenuBarView view(&monitor);
    view.show();
    // Key presses reach the panel only once its window is active, so the test waits for that
    // before typing.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QSignalSpy quit(&view, &MenuBarView::quitRequested);
    // Ctrl+Q is sent to the Open button, yet it still quits, so the shortcut works across the
    // whole panel.
    QTest::keyClick(button(view, QStringLiteral("Open Brimstack")), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
}

// From the keyboard, Return and Enter press the focused button as Space does.
TEST_F(MenuBarViewTest, ReturnAndEnterPressTheFocusedButton)
{
    SystemMonitor monitor(m_sources);
    MenuBarView view(&monitor);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QSignalSpy open(&view, &MenuBarView::openRequested);
    QSignalSpy quit(&view, &MenuBarView::quitRequested);

    QPushButton* openButton = button(view, QStringLiteral("Open Brimstack"));
    openButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(openButton, Qt::Key_Return);
    // With the keypad modifier this is the keypad's Enter, not Return.
    QTest::keyClick(openButton, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(openButton, Qt::Key_Space);
    EXPECT_EQ(open.count(), 3);

    QPushButton* quitButton = button(view, QStringLiteral("Quit"));
    quitButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(quitButton, Qt::Key_Return);
    EXPECT_EQ(quit.count(), 1);
    // Return on the Quit button quits without pressing Open again.
    EXPECT_EQ(open.count(), 3);
}

TEST_F(MenuBarViewTest, DrawsWhiteOnADarkPanel280Wide)
{
    SystemMonitor monitor(m_sources);
    MenuBarView view(&monitor);
    // adjustSize takes the panel's own preferred size, which must be 280 wide.
    view.adjustSize();
    EXPECT_EQ(view.width(), 280);
    const QImage image = view.grab().toImage();
    // A pixel near the corner must be fully opaque and dark, so the panel paints its own
    // background.
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_EQ(corner.alpha(), 255);
    EXPECT_LT(corner.lightness(), 40);
    // Somewhere in the header row there is white text.
    bool white = false;
    // The header area is scanned for any near-white pixel, which means some of its text is drawn
    // in white.
    for (int x = 14; x < 100 && !white; ++x)
        for (int y = 14; y < 32 && !white; ++y)
            white = image.pixelColor(x, y).lightness() > 240;
    EXPECT_TRUE(white);
}

} // namespace
