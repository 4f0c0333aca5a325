#include "app/TrayPlacement.h"

#include <algorithm>

namespace TrayPlacement {

namespace {

bool isKnown(const QRect& icon)
{
    return icon.isValid() && !icon.isEmpty();
}

// Where `length` starts so that it lies within [low, high): as close to
// `wanted` as it can, or at `low` when it is longer than the room.
int within(int wanted, int length, int low, int high)
{
    return std::max(low, std::min(wanted, high - length));
}

} // namespace

QPoint anchor(const QRect& icon, const QPoint& cursor)
{
    return isKnown(icon) ? icon.center() : cursor;
}

QRect popupRect(const QRect& icon, const QPoint& cursor, const QRect& available, const QSize& panel)
{
    // Against the icon, or against the single pixel under the pointer.
    const QRect target = isKnown(icon) ? icon : QRect(cursor, QSize(1, 1));
    const int availableTop = available.top();
    const int availableEnd = available.top() + available.height();

    const int below = target.top() + target.height() + gap;
    const int above = target.top() - gap - panel.height();
    int y = below;
    if (below + panel.height() > availableEnd) {
        const bool fitsAbove = above >= availableTop;
        const bool moreRoomAbove = target.top() - availableTop > availableEnd - (target.top() + target.height());
        if (fitsAbove || moreRoomAbove)
            y = above;
    }
    const int x = target.left() + (target.width() - panel.width()) / 2;
    return QRect(QPoint(within(x, panel.width(), available.left(), available.left() + available.width()),
                        within(y, panel.height(), availableTop, availableEnd)),
                 panel);
}

} // namespace TrayPlacement
