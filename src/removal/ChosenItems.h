#pragma once

#include "removal/PlanItem.h"

#include <QList>

// The items a confirmation removes: the ticked ones, in plan order, minus every
// item that lies inside another ticked item (or repeats one), which the outer
// removal takes along; removing it on its own would fail or count its bytes twice.
namespace ChosenItems {

QList<PlanItem> of(const QList<PlanItem>& items);

} // namespace ChosenItems
