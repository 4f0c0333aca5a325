#pragma once

#include "removal/RemovalOutcome.h"
#include "removal/RemovalPlan.h"

#include <QFuture>

#include <functional>
#include <optional>

class RemovalCenter;

// Hands a plan to the removal service and answers with its outcome, or nothing
// when the review was cancelled or replaced. The models take it as a constructor
// parameter, so that tests can drive them with a fake removal service.
using ReviewStep = std::function<QFuture<std::optional<RemovalOutcome>>(const RemovalPlan&)>;

// The review of `center`, which must outlive the step.
ReviewStep reviewBy(RemovalCenter& center);
