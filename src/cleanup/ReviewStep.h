#pragma once

#include "removal/RemovalOutcome.h"
#include "removal/RemovalPlan.h"

#include <QFuture>

#include <functional>
#include <optional>

// Hands a plan to the removal service and answers with its outcome, or nothing
// when the review was cancelled or replaced. The models take it as a parameter
// so that tests can drive them with a fake removal service.
using ReviewStep = std::function<QFuture<std::optional<RemovalOutcome>>(const RemovalPlan&)>;

// The review of the shared removal service.
ReviewStep removalCenterReview();
