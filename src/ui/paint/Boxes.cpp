/*
 * Makes the row and column box layouts that screens are built of, each set on its owner with the
 * given spacing and margins, and empties a layout of its widgets.
 */
#include "ui/paint/Boxes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace Boxes {

namespace {

template<class Box>
Box* fill(QWidget* owner, int spacing, const QMargins& margins)
{
    auto* box = new Box(owner);
    box->setContentsMargins(margins);
    box->setSpacing(spacing);
    return box;
}

} // namespace

QHBoxLayout* row(QWidget* owner, int spacing, const QMargins& margins)
{
    return fill<QHBoxLayout>(owner, spacing, margins);
}

QVBoxLayout* column(QWidget* owner, int spacing, const QMargins& margins)
{
    return fill<QVBoxLayout>(owner, spacing, margins);
}

void clear(QLayout* box)
{
    // takeAt(0) gives null once the layout is empty, which ends the loop; each widget is hidden at
    // once but deleted only later.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace Boxes
