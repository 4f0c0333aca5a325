#include "app/MainWindow.h"

#include "app/ContentView.h"
#include "ui/controls/QuitKey.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

QColor MainWindow::backgroundColor()
{
    return QColor::fromRgbF(0.06f, 0.07f, 0.13f);
}

MainWindow::MainWindow(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_content(new ContentView(context))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Brimstack"));
    setMinimumSize(minimumWindowSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);

    // Ctrl+W closes the window, as in every desktop application (the tray stays).
    auto* close = new QAction(this);
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    close->setShortcuts(keys);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    connect(QuitKey::add(this), &QAction::triggered, this, &MainWindow::quitRequested);
}

QRect MainWindow::fittedGeometry(const QSize& size, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    const QSize fitted = size.boundedTo(room).expandedTo(minimumWindowSize);
    const QSize outer = fitted.grownBy(frame);
    // Centred in the area, and where it does not fit, its top left corner (the
    // title bar) inside it.
    const int left = area.left() + std::max(0, (area.width() - outer.width()) / 2);
    const int top = area.top() + std::max(0, (area.height() - outer.height()) / 2);
    return QRect(QPoint(left + frame.left(), top + frame.top()), fitted);
}

QMargins MainWindow::frame() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    return known.isNull() && isWindow() ? assumedFrame : known;
}

void MainWindow::fitToScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QSize wanted = isVisible() ? size() : designedSize;
    setGeometry(fittedGeometry(wanted, screen->availableGeometry(), frame()));
    m_fitAfterShow = !isVisible();
}

// The window manager tells the frame's size only once the window is on
// screen; it is fitted again then.
bool MainWindow::event(QEvent* event)
{
    // A deferred delete frees the window inside QWidget::event: nothing of it is
    // read after that.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    if (m_fitAfterShow && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()
        && frame() != assumedFrame) {
        m_fitAfterShow = false;
        fitToScreen();
    }
    return handled;
}

#include "moc_MainWindow.cpp"
