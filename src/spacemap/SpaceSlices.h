#pragma once

#include "spacemap/SpaceItem.h"
#include "ui/charts/DonutChart.h"

// The chart of a level: the seven largest entries by name, in size order, each in
// its palette colour, then "Other" for everything after them when that is at
// least one byte. Unmeasured entries count 0. `sorted` is largest first.
QList<DonutChart::Slice> spaceSlices(const QList<SpaceItem>& sorted);
