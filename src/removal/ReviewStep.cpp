/*
 * Builds the review step that forwards each plan to one RemovalCenter's review.
 */
#include "removal/ReviewStep.h"

#include "removal/RemovalCenter.h"

ReviewStep reviewBy(RemovalCenter& center)
{
    return [&center](const RemovalPlan& plan) { return center.review(plan); };
}
