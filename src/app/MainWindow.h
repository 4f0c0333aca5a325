#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

class ContentView;
struct ScreenContext;

// The main window "main": titled "Brimstack", dark, at least 1080 × 700, with
// the content view filling it.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{1080, 700};
    // The size it opens at where the screen has room for it.
    static constexpr QSize designedSize{1280, 880};
    // What the window manager's frame is taken to need before it is known.
    static constexpr QMargins assumedFrame{0, 32, 0, 0};
    // sRGB 0.06, 0.07, 0.13.
    static QColor backgroundColor();

    // `context` must outlive the window.
    explicit MainWindow(const ScreenContext& context, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }

    // Where a window of `size` with `frame` around it goes in the screen's free
    // `area`: the designed size or as much of it as fits (never less than the
    // minimum), the whole frame inside the area where it fits. The content's
    // rectangle, frame excluded.
    static QRect fittedGeometry(const QSize& size, const QRect& area, const QMargins& frame);
    // Fits the window to the free area of its screen, once it is shown with its
    // frame known as well.
    void fitToScreen();

signals:
    // Ctrl+Q: the application quits, as from the tray's Quit.
    void quitRequested();

protected:
    bool event(QEvent* event) override;

private:
    QMargins frame() const;

    ContentView* m_content;
    bool m_fitAfterShow = false;
};
