#pragma once

#include <QWidget>

class AppState;
class ContentView;
class RemovalCenter;
class SystemMonitor;

// The main window "main": titled "Brimstack", dark, at least 1080 × 700, with
// the content view filling it.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{1080, 700};
    // sRGB 0.06, 0.07, 0.13.
    static QColor backgroundColor();

    MainWindow(AppState& state, SystemMonitor& monitor, RemovalCenter& removal, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }

private:
    ContentView* m_content;
};
