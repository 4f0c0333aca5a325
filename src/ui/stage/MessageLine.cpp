/*
 * A one-line orange label that hides itself while it has no text, plus static helpers that find
 * the message line nearest a widget and put text on it. nearest searches outward from the origin,
 * post writes through it, and poster wraps post around a weak pointer to the origin.
 */
#include "ui/stage/MessageLine.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Theme.h"

#include <QPointer>

MessageLine::MessageLine(QWidget* parent)
    : TextLabel({}, Symbols::textFont(12), Theme::orange(), parent)
{
    setLineLimit(1);
    setElideMode(Qt::ElideMiddle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

void MessageLine::setMessage(const QString& message)
{
    setText(message);
    setVisible(!message.isEmpty());
}

MessageLine* MessageLine::nearest(QWidget* origin)
{
    // At each level the widget itself is tried first and then everything beneath it, so a line in
    // a sibling branch is found once the walk reaches their common ancestor.
    for (QWidget* around = origin; around; around = around->parentWidget()) {
        if (auto* line = qobject_cast<MessageLine*>(around))
            return line;
        if (auto* line = around->findChild<MessageLine*>())
            return line;
        if (around->isWindow())
            break;
    }
    return nullptr;
}

bool MessageLine::post(QWidget* origin, const QString& message)
{
    MessageLine* line = nearest(origin);
    if (line)
        line->setMessage(message);
    return line != nullptr;
}

std::function<void(const QString&)> MessageLine::poster(QWidget* origin)
{
    return [origin = QPointer<QWidget>(origin)](const QString& message) {
        if (origin)
            post(origin, message);
    };
}

#include "moc_MessageLine.cpp"
