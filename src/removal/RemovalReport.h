#pragma once

#include "removal/RemovalOutcome.h"

#include <QString>

// What a module says about a confirmed plan that did not go wholly well, in the
// outcome's own words rather than a guess at the cause.
namespace RemovalReport {

// How many items failed and the removal's own reason; empty when nothing failed
// and the removal has nothing to report.
QString problems(const RemovalOutcome& outcome);

// Why a plan with items removed none of them: its failures, or that the items
// were held at the moment of removal.
QString nothingRemoved(const RemovalOutcome& outcome);

} // namespace RemovalReport
