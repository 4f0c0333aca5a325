/*
 * Links each focusable stop to the previous one with setTabOrder, skipping null entries and
 * widgets with no focus.
 */
#include "ui/controls/TabOrder.h"

#include <QWidget>

namespace TabOrder {

void chain(const QList<QWidget*>& stops)
{
    QWidget* previous = nullptr;
    for (QWidget* stop : stops) {
        if (!stop || stop->focusPolicy() == Qt::NoFocus)
            continue;
        // A stop in a different window is not linked, but the chain continues from it.
        if (previous && previous->window() == stop->window())
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

} // namespace TabOrder
