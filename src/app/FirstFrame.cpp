#include "app/FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kLongestWaitMs = 1000;

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget* window, QObject* owner, std::function<void()> step)
        : QObject(owner)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, &FirstFrameWatch::run);
    }

protected:
    // The window paints its first frame in this event; the step runs once the
    // event loop is back, after the frame went to the screen.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, &FirstFrameWatch::run);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (!m_step)
            return;
        const std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        deleteLater(); // and with it the event filter
        step();
    }

    std::function<void()> m_step;
    bool m_painted = false;
};

} // namespace

namespace FirstFrame {

void then(QWidget* window, QObject* owner, std::function<void()> step)
{
    new FirstFrameWatch(window, owner, std::move(step));
}

} // namespace FirstFrame
