#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// Keeps a screen's relative times ("3 minutes ago") true while it is in view:
// `refresh` runs each time the screen comes into view and then once a minute,
// never more often, which is as often as a text in minutes or hours changes (or
// every `every`, for a screen that shows more than times and must follow it sooner). While
// the screen, or the window holding it, is hidden or minimised, no timer runs at
// all. Main thread only; it goes with the screen.
//
//     new RelativeTimes(this, [this] { m_list->rebind(); }); // rows read the clock as they bind
class RelativeTimes : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes interval{1};

    RelativeTimes(QWidget* screen, std::function<void()> refresh, std::chrono::milliseconds every = interval);

    // Whether the minute's timer runs (only while the screen is in view).
    bool isRunning() const { return m_minute.isActive(); }
    std::chrono::milliseconds every() const { return m_minute.intervalAsDuration(); }
    // What the timer does each minute: the times are shown anew.
    void tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_screen;
    std::function<void()> m_refresh;
    QTimer m_minute;
};
