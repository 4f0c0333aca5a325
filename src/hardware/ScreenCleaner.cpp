/*
 * Runs the screen-cleaning mode around a CleaningController. start covers each screen with an
 * overlay window, grabs input, installs an application-wide event filter, and starts a timer that
 * ticks the controller. The filter swallows every input event and passes only Escape presses and
 * releases on to the controller. stop undoes the steps of start; it runs when a tick reports the
 * end, when the application stops being active, or on destruction.
 */
#include "hardware/ScreenCleaner.h"

#include "hardware/CleaningOverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace {

// The event types treated as user input; all other events pass through the filter untouched.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

QWidget* coverScreen(QScreen* screen, const CleaningController& controller)
{
    auto* window = new CleaningOverlay(controller);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // With WA_DeleteOnClose set, closing the window in stop also deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(screen->geometry());
    window->showFullScreen();
    return window;
}

} // namespace

ScreenCleaner::ScreenCleaner(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
    m_timer.setInterval(CleaningController::tickInterval);
    connect(&m_timer, &QTimer::timeout, this, &ScreenCleaner::tick);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Leaving the application ends the mode. The controller is told first, before stop resets
        // it.
        if (state != Qt::ApplicationActive && isRunning()) {
            m_controller.deactivated();
            stop();
        }
    });
}

ScreenCleaner::~ScreenCleaner()
{
    stop();
}

void ScreenCleaner::start()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The controller decides whether the mode may start; when it refuses, nothing is covered or
    // grabbed.
    if (!m_controller.start(m_clock(), int(screens.size())))
        return;
    // Remembered so stop can bring it back. The QPointer becomes null if that window is deleted in
    // the meantime.
    m_previous = QApplication::activeWindow();
    for (QScreen* screen : screens)
        m_windows.append(coverScreen(screen, m_controller));
    QWidget* first = m_windows.first();
    first->raise();
    first->activateWindow();
    // The grabs go to the first window only; the application-wide filter below catches input meant
    // for the others.
    first->grabKeyboard();
    first->grabMouse();
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    qApp->installEventFilter(this);
    m_timer.start();
    emit runningChanged();
}

void ScreenCleaner::stop()
{
    // An empty window list means the mode is not running, so a second stop, such as the
    // destructor's after an earlier stop, does nothing.
    if (m_windows.isEmpty())
        return;
    m_controller.stop();
    m_timer.stop();
    qApp->removeEventFilter(this);
    // Pairs with the setOverrideCursor call in start.
    QGuiApplication::restoreOverrideCursor();
    m_windows.first()->releaseMouse();
    m_windows.first()->releaseKeyboard();
    for (QWidget* window : std::as_const(m_windows))
        window->close();
    m_windows.clear();
    if (m_previous) {
        m_previous->raise();
        m_previous->activateWindow();
    }
    emit runningChanged();
}

bool ScreenCleaner::eventFilter(QObject* watched, QEvent* event)
{
    if (!isInput(event->type()))
        return QObject::eventFilter(watched, event);
    // Every input event is consumed; after an Escape key event the windows are also repainted.
    if (handleKey(event))
        refresh();
    return true;
}

bool ScreenCleaner::handleKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape)
        return false;
    // An auto-repeated press is passed on with its flag, while auto-repeated releases are dropped,
    // so only the real release reaches keyUp.
    if (event->type() == QEvent::KeyPress)
        m_controller.keyDown(m_clock(), key->isAutoRepeat());
    else if (!key->isAutoRepeat())
        m_controller.keyUp(m_clock());
    return true;
}

void ScreenCleaner::tick()
{
    // A false tick means the controller has ended the mode, so the windows are closed and input is
    // given back.
    if (!m_controller.tick(m_clock())) {
        stop();
        return;
    }
    refresh();
}

void ScreenCleaner::refresh()
{
    for (QWidget* window : std::as_const(m_windows))
        window->update();
}

#include "moc_ScreenCleaner.cpp"
