#pragma once

#include <QMargins>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;

// The box layouts that fill a widget edge to edge, the way screens put their
// rows and columns together.
namespace Boxes {

// A row filling `owner`, its items `spacing` apart, inset by `margins`.
QHBoxLayout* row(QWidget* owner, int spacing, const QMargins& margins = {});
// A column filling `owner`, its items `spacing` apart, inset by `margins`.
QVBoxLayout* column(QWidget* owner, int spacing, const QMargins& margins = {});
// Empties `box`: its widgets are hidden at once and deleted later.
void clear(QLayout* box);

} // namespace Boxes
