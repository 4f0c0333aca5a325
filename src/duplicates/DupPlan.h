#pragma once

#include "removal/RemovalPlan.h"
#include "duplicates/DupGroup.h"

#include <QList>

// The removal plan of the ticked copies: "Remove duplicate copies", to the Trash,
// one item per ticked copy, group by group, copy by copy, each checked again just
// before it goes (DupRecheck).
namespace DupPlan {

RemovalPlan make(const QList<DupGroup>& groups);

// The copy each group keeps: its first unticked one; nothing when all are ticked.
const DupFile* keeperOf(const DupGroup& group);

} // namespace DupPlan
