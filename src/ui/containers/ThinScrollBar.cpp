/*
 * Styles a vertical bar with a style sheet: a transparent 10-pixel track, a translucent white
 * rounded handle at least 28 pixels tall, and zero-height arrow buttons.
 */
#include "ui/containers/ThinScrollBar.h"

#include <QScrollBar>

namespace ThinScrollBar {

void apply(QScrollBar* bar)
{
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,0.28); border-radius: 4px; min-height: 28px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

} // namespace ThinScrollBar
