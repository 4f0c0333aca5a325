#pragma once

#include "hardware/CleaningController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// The screen-cleaning mode: a black window above everything on every screen, a
// blank pointer, and every key, click, scroll and gesture swallowed until Esc has
// been held for 2 s, 60 s have passed or the application stops being active.
// Main thread only.
class ScreenCleaner : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<CleaningController::Time()>;

    explicit ScreenCleaner(Clock clock = {}, QObject* parent = nullptr);
    ~ScreenCleaner() override;

    // Covers every screen; does nothing while running or without a screen.
    void start();
    // Ends the mode and gives the pointer, the input and the previous window back.
    void stop();

    bool isRunning() const { return m_controller.running(); }
    const CleaningController& controller() const { return m_controller; }
    const QList<QWidget*>& windows() const { return m_windows; }

signals:
    void runningChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void refresh();
    bool handleKey(QEvent* event);

    Clock m_clock;
    CleaningController m_controller;
    QList<QWidget*> m_windows;
    QPointer<QWidget> m_previous;
    QTimer m_timer;
};
