#pragma once

#include <QScrollArea>

// A scroll area of the kit (ScrollArea::over, a picker's strip): a screen
// reader reads it as the kit does (AccessibleScrollArea), and any other scroll
// area as Qt does, whichever is made or read first.
class ScrollPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollPane(QWidget* parent = nullptr);

    // Names the pane and its vertical bar, which a reader hears as "`name`,
    // scroll bar" where the content is taller than the pane.
    void setReaderName(const QString& name);
};
