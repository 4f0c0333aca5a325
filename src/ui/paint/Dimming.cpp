/*
 * Fades a widget through an opacity effect that is made on the first dimming and afterwards only
 * switched on or off.
 */
#include "ui/paint/Dimming.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace Dimming {

void set(QWidget* widget, bool dimmed, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        // A widget that is not dimmed and has no effect needs none.
        if (!dimmed)
            return;
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    effect->setEnabled(dimmed);
}

bool isDimmed(const QWidget* widget)
{
    const QGraphicsEffect* effect = widget->graphicsEffect();
    return effect && effect->isEnabled();
}

} // namespace Dimming
