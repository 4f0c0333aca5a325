#pragma once

#include "removal/RemovalPlan.h"

#include <QString>

class Exclusions;

// A plan the removal service will take every item out of (each protected or on the
// never-touch list): it answers with the empty outcome and shows no sheet, so the
// module says why nothing happened instead of doing nothing.
namespace HeldPlan {

bool isWhollyHeld(const RemovalPlan& plan, const Exclusions& exclusions);

QString message();

} // namespace HeldPlan
