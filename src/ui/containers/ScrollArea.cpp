#include "ui/containers/ScrollArea.h"

#include "ui/containers/ThinScrollBar.h"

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

// Names a scroll bar, as it first shows, by what it scrolls: the area's own
// name, or that of the nearest piece around it that has one (a card, the
// module's screen). A reader hears "Modules, scroll bar", not "scroll bar".
class BarName : public QObject
{
public:
    BarName(QScrollBar* bar, QAbstractScrollArea* area)
        : QObject(bar)
        , m_area(area)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* bar = static_cast<QScrollBar*>(watched);
        if (event->type() == QEvent::Show && bar->accessibleName().isEmpty())
            bar->setAccessibleName(scrolledName());
        return QObject::eventFilter(watched, event);
    }

private:
    QString scrolledName() const
    {
        for (const QWidget* around = m_area; around; around = around->parentWidget()) {
            if (const QString name = around->accessibleName(); !name.isEmpty())
                return name;
            if (around->isWindow())
                return around->windowTitle();
        }
        return {};
    }

    QAbstractScrollArea* m_area;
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
    else {
        ThinScrollBar::apply(area->verticalScrollBar());
        new BarName(area->verticalScrollBar(), area);
    }
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
}

ScrollPane* over(QWidget* content, Bar bar)
{
    auto* scroll = new ScrollPane;
    setUp(scroll, bar);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    new FocusKeeper(scroll);
    return scroll;
}

} // namespace ScrollArea
