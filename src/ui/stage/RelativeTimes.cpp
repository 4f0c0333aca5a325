#include "ui/stage/RelativeTimes.h"

#include <QEvent>
#include <QWidget>

RelativeTimes::RelativeTimes(QWidget* screen, std::function<void()> refresh, std::chrono::milliseconds every)
    : QObject(screen)
    , m_screen(screen)
    , m_refresh(std::move(refresh))
{
    // A minute's text may be a second late: the system may gather this wake-up with others.
    m_minute.setTimerType(Qt::VeryCoarseTimer);
    m_minute.setInterval(every);
    connect(&m_minute, &QTimer::timeout, this, &RelativeTimes::tick);
    screen->installEventFilter(this);
    if (screen->isVisible())
        m_minute.start();
}

void RelativeTimes::tick()
{
    m_refresh();
}

// The screen gets a hide event when it is switched away, and when its window is
// closed to the tray or minimised; a show event when it comes back.
bool RelativeTimes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen && event->type() == QEvent::Show && !m_minute.isActive()) {
        m_refresh();
        m_minute.start();
    } else if (watched == m_screen && event->type() == QEvent::Hide) {
        m_minute.stop();
    }
    return QObject::eventFilter(watched, event);
}
