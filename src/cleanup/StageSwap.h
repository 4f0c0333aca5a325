#pragma once

#include <QLayout>
#include <QWidget>

// Puts `next` in place of `current` in the screen's layout. The old stage leaves
// sight at once and is deleted later, since it may be the sender of the signal
// that brought the change.
inline void swapStage(QWidget* screen, QWidget*& current, QWidget* next)
{
    if (current) {
        screen->layout()->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    screen->layout()->addWidget(next);
    next->show();
}
