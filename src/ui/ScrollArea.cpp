#include "ui/ScrollArea.h"

#include "ui/AccessibleKit.h"
#include "ui/AccessibleScrollArea.h"
#include "ui/ThinScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace ScrollArea {

namespace {

constexpr int focusMargin = 8;

// Keeps the focused control in view when the area gets shorter (a message line
// appearing in the header above it, a smaller window): left alone, the area
// keeps its scroll position and a control at its bottom ends up half hidden.
class FocusKeeper : public QObject
{
public:
    explicit FocusKeeper(QScrollArea* area)
        : QObject(area)
        , m_area(area)
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { keepFocusInView(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void keepFocusInView() const
    {
        QWidget* focus = QApplication::focusWidget();
        QWidget* content = m_area->widget();
        if (focus && content && content->isAncestorOf(focus))
            m_area->ensureWidgetVisible(focus, 0, focusMargin);
    }

    QScrollArea* m_area;
};

} // namespace

void setUp(QAbstractScrollArea* area, Bar bar)
{
    area->setFrameShape(QFrame::NoFrame);
    // The pieces inside take the focus; the area itself is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (bar == Bar::hidden)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        ThinScrollBar::apply(area->verticalScrollBar());
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
}

QScrollArea* over(QWidget* content, Bar bar)
{
    AccessibleKit::describe<QScrollArea>(&AccessibleScrollArea::make);
    auto* scroll = new QScrollArea;
    setUp(scroll, bar);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    new FocusKeeper(scroll);
    return scroll;
}

} // namespace ScrollArea
