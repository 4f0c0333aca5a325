/*
 * Registers the kit's reading for ScrollPane as each pane is built, and gives the pane and its
 * vertical bar the same name.
 */
#include "ui/containers/ScrollPane.h"

#include "ui/containers/AccessibleScrollArea.h"
#include "ui/paint/AccessibleKit.h"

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
