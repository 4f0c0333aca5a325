#include "ui/ScrollArea.h"

#include "ui/ThinScrollBar.h"

#include <QScrollArea>
#include <QScrollBar>

namespace ScrollArea {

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
    auto* scroll = new QScrollArea;
    setUp(scroll, bar);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace ScrollArea
