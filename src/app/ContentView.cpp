#include "app/ContentView.h"

#include "app/AppState.h"
#include "app/Backdrop.h"
#include "app/ModuleDispatch.h"
#include "app/ScreenHost.h"
#include "app/Sidebar.h"
#include "platform/desktop/FullDiskAccess.h"
#include "removal/RemovalCenter.h"
#include "removal/ReviewSheet.h"
#include "util/Preferences.h"
#include "ui/paint/Boxes.h"
#include "ui/containers/Divider.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

ContentView::ContentView(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_state(context.state)
    , m_removal(context.removal)
    , m_backdrop(new Backdrop(m_state.module(), this))
    , m_sidebar(new Sidebar(m_state, context.preferences, m_removal))
    , m_host(new ScreenHost)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);

    QHBoxLayout* row = Boxes::row(this, 0);
    row->addWidget(m_sidebar);
    row->addWidget(new Divider(Qt::Vertical, Theme::white(0.07)));
    row->addWidget(m_host, 1);

    connect(m_backdrop, &Backdrop::changed, this, qOverload<>(&QWidget::update));
    connect(&m_state, &AppState::moduleChanged, this, [this] { showModule(true); });
    connect(&m_removal, &RemovalCenter::pendingChanged, this, &ContentView::followPending);
    connect(&m_removal, &RemovalCenter::workingChanged, this, &ContentView::followWorking);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            refreshAccess();
    });
    showModule(false);
}

QWidget* ContentView::screen() const
{
    return m_host->screen();
}

// A review already pending when the view was made is shown once the view is in
// its window and on screen, so that the sheet has the window to sit over.
void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    if (!m_sheet && m_removal.pending())
        openSheet();
}

// A removal cannot be stopped, and its outcome must reach the module that asked:
// closing the window meanwhile is held until it ends, then done.
bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close && m_removal.working()) {
        event->ignore();
        m_closeHeld = true;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// While the sheet's removal runs the sheet stops blocking the window, so that
// the window's own close button is heard (and held, above); the window's content
// takes no input meanwhile, as under the sheet.
void ContentView::followWorking()
{
    const bool working = m_removal.working();
    setEnabled(!working);
    auto* sheet = qobject_cast<ReviewSheet*>(m_sheet.data());
    if (working && sheet && sheet->windowModality() != Qt::NonModal) {
        sheet->hide();
        sheet->setWindowModality(Qt::NonModal);
        sheet->show();
    }
    if (!working && std::exchange(m_closeHeld, false) && m_watchedWindow)
        QMetaObject::invokeMethod(m_watchedWindow, &QWidget::close, Qt::QueuedConnection);
}

void ContentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_backdrop->paint(painter, rect(), event->region());
}

void ContentView::showModule(bool animated)
{
    m_backdrop->setModule(m_state.module(), animated);
    FocusRing::setTint(this, m_state.module().tint());
    QWidget* screen = ModuleDispatch::screen(m_state.module(), m_context);
    // What the screen's lists scroll, as their bars are read.
    screen->setAccessibleName(m_state.module().title());
    m_host->setScreen(screen, animated);
}

void ContentView::refreshAccess()
{
    m_context.preferences.setHasFDA(FullDiskAccess::granted());
}

void ContentView::followPending()
{
    closeSheet();
    if (m_removal.pending())
        openSheet();
}

void ContentView::openSheet()
{
    auto* sheet = new ReviewSheet(*m_removal.pending(), m_removal, window());
    FocusRing::setTint(sheet, m_state.module().tint());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->resize(ReviewSheet::sheetWidth, ReviewSheet::sheetHeight);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this, sheet] { sheetDismissed(sheet); });
    m_sheet = sheet;
    sheet->open();
}

// The service ended the review (confirmed, cancelled or replaced): the sheet
// goes away without being rejected, so that nothing is cancelled, least of all
// a newer review that replaced this one.
void ContentView::closeSheet()
{
    if (QDialog* sheet = m_sheet) {
        m_sheet = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
}

// The sheet went away on the user's side (Cancel, Escape, closing it): the
// waiting review ends with nothing.
void ContentView::sheetDismissed(QDialog* sheet)
{
    if (m_sheet != sheet)
        return;
    m_sheet = nullptr;
    m_removal.cancel();
}

#include "moc_ContentView.cpp"
