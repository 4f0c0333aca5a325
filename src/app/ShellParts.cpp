/*
 * Builds small, unparented widgets for the shell's views: colored lines, symbol glyphs,
 * symbol-and-title rows, wrapped text and see-through scroll areas. None of the functions keeps
 * state, and each new widget belongs to whatever layout or parent the caller puts it in.
 */
#include "app/ShellParts.h"

#include "platform/Symbols.h"
#include "ui/Glyph.h"
#include "ui/TextLabel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QWidget>

namespace ShellParts {

QWidget* divider(Qt::Orientation orientation, const QColor& color, int thickness)
{
    auto* line = new QWidget;
    // A plain QWidget paints nothing by default. The color goes into the Window role, and autofill
    // makes the widget paint that role as its background.
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(thickness);
        // The line is fixed across and expanding along its length, so a horizontal line spans the
        // layout's width at exactly `thickness` high.
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        line->setFixedWidth(thickness);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    return line;
}

TextLabel* symbol(const QString& name, qreal pointSize, const QColor& color)
{
    auto* glyph = new TextLabel(Symbols::glyph(name), Glyph::font(pointSize), color);
    glyph->setLineLimit(1);
    glyph->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return glyph;
}

QWidget* label(const QString& symbolName, const QColor& symbolColor, const QString& title, qreal pointSize,
               QFont::Weight weight, const QColor& titleColor)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(symbol(symbolName, pointSize, symbolColor), 0, Qt::AlignVCenter);
    auto* text = new TextLabel(title, Symbols::textFont(pointSize, weight), titleColor);
    text->setLineLimit(1);
    // Stretch 1 gives the title all the width left after the glyph, which keeps its natural size.
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

TextLabel* paragraph(const QString& text, qreal pointSize, const QColor& color)
{
    return new TextLabel(text, Symbols::textFont(pointSize), color);
}

QScrollArea* scrollArea(QWidget* content, bool showBar)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!showBar)
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width, which matches the horizontal bar being kept off.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Neither the viewport nor the content may fill its background, or either one would cover what
    // lies behind the area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace ShellParts
