#pragma once

#include "ui/paint/TextLabel.h"

#include <functional>

// Where a screen shows its one-line messages (an item nothing could show or
// open, a plan the removal service held back whole…): orange text on one line,
// hidden while there is none. Every ModuleHeader has one under its subtitle, so
// a screen built on the kit gets it for free.
//
// Any widget shows a message with MessageLine::post(this, text): it goes to
// the nearest message line around that widget, within its own window.
class MessageLine : public TextLabel
{
    Q_OBJECT

public:
    explicit MessageLine(QWidget* parent = nullptr);

    QString message() const { return text(); }
    // An empty message hides the line.
    void setMessage(const QString& message);

    // The message line nearest to `origin`: the first one inside `origin` or
    // one of its ancestors, up to its window.
    static MessageLine* nearest(QWidget* origin);
    // Shows `message` there; false when there is no message line around.
    static bool post(QWidget* origin, const QString& message);
    // post() bound to `origin`, for a reply that may come after it is gone.
    static std::function<void(const QString&)> poster(QWidget* origin);
};
