#pragma once

#include <QEvent>
#include <QObject>

// Counts the layout requests an object receives: a widget whose layout was
// invalidated gets one on the next turn of the event loop.
class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};
