#pragma once

#include <QSizeF>
#include <QStringList>
#include <QTransform>

// The slight three-dimensional lean of hero icon tiles. The capture mode
// ("--shots" among the arguments) draws the tiles flat.
namespace Tilt {

// True when "--shots" is one of `arguments`, wherever it stands.
bool isFlat(const QStringList& arguments);
// The same for this process's arguments, looked up on every call.
bool isFlat();

// A rotation of 8 degrees about the axis (1, −0.4, 0) through the centre of a
// `size` box, seen in perspective; the identity when `flat`.
QTransform transform(const QSizeF& size, bool flat);

} // namespace Tilt
