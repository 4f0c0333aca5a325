#pragma once

#include <QGraphicsOpacityEffect>
#include <QWidget>

// Draws `widget` at 30 % opacity while `dimmed`, as inactive controls are drawn.
inline void setDimmed(QWidget* widget, bool dimmed)
{
    if (!dimmed) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.3);
    widget->setGraphicsEffect(effect);
}
