/*
 * Tells whether every item of a plan is held by RemovalGuard, and gives the message shown in that
 * case.
 */
#include "removal/HeldPlan.h"

#include "removal/RemovalGuard.h"

#include <algorithm>

namespace HeldPlan {

bool isWhollyHeld(const RemovalPlan& plan, const Exclusions& exclusions)
{
    // An empty plan does not count as wholly held, so it never gets the message.
    return !plan.items.isEmpty() && std::all_of(plan.items.begin(), plan.items.end(), [&exclusions](const PlanItem& item) {
        return RemovalGuard::isHeld(item.path(), exclusions);
    });
}

QString message()
{
    return QStringLiteral("Nothing was removed: the selected items are protected or on your never-touch list.");
}

} // namespace HeldPlan
