/*
 * A QScrollArea that registers its accessible wrapper when constructed; setReaderName gives the
 * area and its vertical bar the same name.
 */
#include "ui/ScrollPane.h"

#include "ui/AccessibleKit.h"
#include "ui/AccessibleScrollArea.h"

#include <QScrollBar>

ScrollPane::ScrollPane(QWidget* parent)
    : QScrollArea(parent)
{
    AccessibleKit::describe<ScrollPane>(&AccessibleScrollArea::make);
}

void ScrollPane::setReaderName(const QString& name)
{
    setAccessibleName(name);
    verticalScrollBar()->setAccessibleName(name);
}

#include "moc_ScrollPane.cpp"
