#pragma once

#include "hardware/SpeedResult.h"

#include <QString>

#include <variant>

// The network-quality tool's report (networkQuality -c) read into a SpeedResult,
// or the one-line reason there is none.
namespace SpeedReport {

using Outcome = std::variant<SpeedResult, SpeedError>;

QString unavailableMessage();   // the tool is not installed
QString noResultMessage();      // nothing usable came back (or it took too long)

// The JSON between the first "{" and the last "}" of `output`.
Outcome parse(const QString& output);

} // namespace SpeedReport
