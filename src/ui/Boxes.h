#pragma once

#include <QMargins>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// The box layouts that fill a widget edge to edge, the way screens put their
// rows and columns together.
namespace Boxes {

// A row filling `owner`, its items `spacing` apart, inset by `margins`.
QHBoxLayout* row(QWidget* owner, int spacing, const QMargins& margins = {});
// A column filling `owner`, its items `spacing` apart, inset by `margins`.
QVBoxLayout* column(QWidget* owner, int spacing, const QMargins& margins = {});

} // namespace Boxes
