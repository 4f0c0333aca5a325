#include "ui/ScrollPane.h"

#include "ui/AccessibleKit.h"
#include "ui/AccessibleScrollArea.h"

ScrollPane::ScrollPane(QWidget* parent)
    : QScrollArea(parent)
{
    AccessibleKit::describe<ScrollPane>(&AccessibleScrollArea::make);
}

#include "moc_ScrollPane.cpp"
