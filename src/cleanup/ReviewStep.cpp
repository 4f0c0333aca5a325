/*
 * Returns a review step that forwards each plan to RemovalCenter's shared review.
 */
#include "cleanup/ReviewStep.h"

#include "removal/RemovalCenter.h"

ReviewStep removalCenterReview()
{
    return [](const RemovalPlan& plan) { return RemovalCenter::shared().review(plan); };
}
