#include "app/BrimstackApp.h"

#include "ShellFixture.h"
#include "app/ContentView.h"
#include "app/TrayIcon.h"
#include "support/Wait.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

namespace {

class BrimstackAppTest : public ShellFixture
{
protected:
    ~BrimstackAppTest() override { QGuiApplication::setQuitOnLastWindowClosed(quitOnClose); }

    // As the tests start the app: without the free-space history's timer, file
    // and notification.
    static void launch(BrimstackApp& app) { app.launch(BrimstackApp::Background::none); }

    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
};

TEST_F(BrimstackAppTest, OpensTheDarkMainWindowOnSmartScan)
{
    BrimstackApp app;
    launch(app);
    MainWindow* window = app.mainWindow();

    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brimstack"));
    EXPECT_EQ(window->minimumSize(), QSize(1080, 700));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor::fromRgbF(0.06f, 0.07f, 0.13f));
    EXPECT_EQ(window->content()->screen()->objectName(), QStringLiteral("smartScan"));
}

// The event loop runs while the window is closed: without a tray it must end
// by itself, with one it must go on (the fallback then ends it).
TEST_F(BrimstackAppTest, ClosingTheWindowQuitsOnlyWhereThereIsNoTray)
{
    constexpr int stillRunning = 7;
    BrimstackApp app;
    launch(app);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, app.mainWindow(), &QWidget::close);
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(stillRunning); });
    fallback.start(3000);

    const int status = QCoreApplication::exec();

    EXPECT_EQ(lastClosed.count(), 1);
    EXPECT_EQ(status, TrayIcon::isAvailable() ? stillRunning : 0);
}

TEST_F(BrimstackAppTest, AReopenedWindowShowsTheSameState)
{
    BrimstackApp app;
    launch(app);
    app.state().setModule(Module::settings);
    QPointer<MainWindow> first = app.mainWindow();

    QGuiApplication::setQuitOnLastWindowClosed(false);
    first->close();
    settle();
    ASSERT_TRUE(first.isNull());

    app.openMainWindow();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(app.mainWindow()->content()->screen()->objectName(), QStringLiteral("settings"));

    // With the window open, opening again brings the same one forward.
    MainWindow* second = app.mainWindow();
    app.openMainWindow();
    EXPECT_EQ(app.mainWindow(), second);
}

// Ctrl+W closes the main window, as in every desktop application; the app
// reopens it as before.
TEST_F(BrimstackAppTest, ControlWClosesTheWindow)
{
    BrimstackApp app;
    launch(app);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QPointer<MainWindow> window = app.mainWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window->content(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(window.isNull());
}

// Ctrl+Q quits from the main window as the tray's Quit does: the event loop ends.
TEST_F(BrimstackAppTest, ControlQQuits)
{
    constexpr int stillRunning = 7;
    BrimstackApp app;
    launch(app);
    QPointer<MainWindow> window = app.mainWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window->content(), Qt::Key_Q, Qt::ControlModifier); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(stillRunning); });
    fallback.start(kPatienceMs); // only a failing test waits for it

    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// A second launch asks the first one to show its window: a minimized window
// comes back as it was before, not left in the taskbar.
TEST_F(BrimstackAppTest, OpeningAMinimizedWindowRestoresIt)
{
    BrimstackApp app;
    launch(app);
    MainWindow* window = app.mainWindow();
    window->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    ASSERT_TRUE(window->isMinimized());

    app.openMainWindow();
    EXPECT_EQ(app.mainWindow(), window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized); // kept as it was
    EXPECT_TRUE(window->isVisible());
}

// Pixels of the symbol that stand out from the panel it is drawn on.
int standingOut(const QColor& panel, const QColor& symbol)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(panel);
    QPainter painter(&image);
    TrayIcon::icon(symbol).paint(&painter, image.rect());
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - panel.lightness()) > 100;
    return count;
}

// The tray sits on the desktop's panel, not in Brimstack's dark window: its
// symbol takes the text colour of the palette the desktop gave, light or dark.
TEST(TrayIconTest, TheSymbolShowsOnALightPanel)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, QColor(32, 32, 32));
    const QPalette savedPalette = QGuiApplication::palette();
    const QString savedStyle = QApplication::style()->name();
    const QFont savedFont = QApplication::font();
    QApplication::setPalette(light);

    BrimstackApp::setUp(*qApp);
    const QColor text = BrimstackApp::desktopPalette().color(QPalette::WindowText);

    QApplication::setPalette(savedPalette);
    QApplication::setStyle(QStyleFactory::create(savedStyle));
    QApplication::setFont(savedFont);
    EXPECT_EQ(text, light.color(QPalette::WindowText));
    EXPECT_GT(standingOut(light.color(QPalette::Window), text), 60);
}

} // namespace
