/*
 * Turns left clicks and the Space key on a plain widget into clicked(), and gives it the
 * clickable-area reading for screen readers.
 */
#include "ui/controls/ClickArea.h"

#include "ui/controls/AccessibleButton.h"
#include "ui/paint/AccessibleKit.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickArea::ClickArea(QWidget* parent)
    : QWidget(parent)
{
    AccessibleKit::describe<ClickArea>(&AccessibleButton::clickArea);
}

void ClickArea::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event)
{
    // A press made with another button, or a release outside the widget, emits nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void ClickArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Holding Space clicks once, not on each repeat.
    if (!event->isAutoRepeat())
        emit clicked();
    event->accept();
}

#include "moc_ClickArea.cpp"
