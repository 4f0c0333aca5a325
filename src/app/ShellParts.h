#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QScrollArea;
class QWidget;
class TextLabel;

// Small pieces the shell's own views are put together from.
namespace ShellParts {

// A line of `thickness` points filled with `color`: horizontal (a fixed height)
// or vertical (a fixed width).
QWidget* divider(Qt::Orientation orientation, const QColor& color, int thickness = 1);

// A system symbol drawn as text at `pointSize`, kept at its natural size.
TextLabel* symbol(const QString& name, qreal pointSize, const QColor& color);

// A symbol and a one-line title side by side, like the platform's labels.
// The title is in the text font at `pointSize` and `weight`.
QWidget* label(const QString& symbolName, const QColor& symbolColor, const QString& title, qreal pointSize,
               QFont::Weight weight, const QColor& titleColor = Qt::white);

// Wrapping text, never truncated.
TextLabel* paragraph(const QString& text, qreal pointSize, const QColor& color);

// A frameless vertical scroll area over `content` that lets the backdrop show
// through; the vertical bar shows only when `showBar`.
QScrollArea* scrollArea(QWidget* content, bool showBar);

} // namespace ShellParts
