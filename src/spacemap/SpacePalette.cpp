/*
 * Holds seven fixed slice colours in size order, with translucent white for the Other slice and
 * for rows past the seventh.
 */
#include "spacemap/SpacePalette.h"

#include "ui/paint/Theme.h"

namespace SpacePalette {

const QList<QColor>& colors()
{
    static const QList<QColor> palette = {
        QColor(96, 165, 250), QColor(52, 211, 153), QColor(251, 191, 36),  QColor(244, 114, 182),
        QColor(167, 139, 250), QColor(34, 211, 238), QColor(251, 146, 60),
    };
    return palette;
}

QColor otherSlice()
{
    return Theme::white(0.30);
}

QColor row(qsizetype position)
{
    // A negative position gets the same grey.
    return position >= 0 && position < colors().size() ? colors()[position] : Theme::white(0.35);
}

} // namespace SpacePalette
