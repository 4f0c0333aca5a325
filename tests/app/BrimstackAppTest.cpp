#include "app/BrimstackApp.h"

#include "ShellFixture.h"
#include "app/ContentView.h"
#include "app/TrayIcon.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

namespace {

class BrimstackAppTest : public ShellFixture
{
protected:
    ~BrimstackAppTest() override { QGuiApplication::setQuitOnLastWindowClosed(quitOnClose); }

    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
};

TEST_F(BrimstackAppTest, OpensTheDarkMainWindowOnSmartScan)
{
    BrimstackApp app;
    app.launch();
    MainWindow* window = app.mainWindow();

    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "main");
    EXPECT_EQ(window->windowTitle(), "Brimstack");
    EXPECT_EQ(window->minimumSize(), QSize(1080, 700));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor::fromRgbF(0.06f, 0.07f, 0.13f));
    EXPECT_EQ(window->content()->screen()->objectName(), "smartScan");
}

// Offscreen there is no tray, so closing the window must end the process.
TEST_F(BrimstackAppTest, ClosingQuitsOnlyWhereThereIsNoTray)
{
    BrimstackApp app;
    app.launch();
    EXPECT_EQ(app.tray() != nullptr, TrayIcon::isAvailable());
    EXPECT_EQ(QGuiApplication::quitOnLastWindowClosed(), !TrayIcon::isAvailable());
}

TEST_F(BrimstackAppTest, AReopenedWindowShowsTheSameState)
{
    BrimstackApp app;
    app.launch();
    app.state().setModule(Module::settings);
    QPointer<MainWindow> first = app.mainWindow();

    QGuiApplication::setQuitOnLastWindowClosed(false);
    first->close();
    settle();
    ASSERT_TRUE(first.isNull());

    app.openMainWindow();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(app.mainWindow()->content()->screen()->objectName(), "settings");

    // With the window open, opening again brings the same one forward.
    MainWindow* second = app.mainWindow();
    app.openMainWindow();
    EXPECT_EQ(app.mainWindow(), second);
}

TEST_F(BrimstackAppTest, TheTraySymbolIsDrawnFromTheIconFont)
{
    const QImage image = TrayIcon::icon().pixmap(32, 32).toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(lit, 60);
}

} // namespace
