#pragma once

#include <QColor>
#include <QList>

// The colours of the space map: one for each of the seven largest entries, in
// size order, and the grey of everything after them.
namespace SpacePalette {

const QList<QColor>& colors();

// The "Other" slice of the chart.
QColor otherSlice();

// The dot and bar of the row at `position` in size order: the colour of its
// slice for the first seven, grey from the eighth on.
QColor row(qsizetype position);

} // namespace SpacePalette
