#pragma once

#include "hardware/MacInfo.h"

#include <QVariant>

// The system profile's hardware overview (system_profiler SPHardwareDataType -json)
// folded into a MacInfo.
namespace MacProfile {

// `info` with what the profile in `output` says; unchanged when the output is no
// such profile. A model identifier already known is kept.
MacInfo apply(MacInfo info, const QString& output);

// The core count text of a "number_processors" value ("proc 10:8:2" gives
// "10 cores (8 performance, 2 efficiency)"); nothing when the value holds none.
std::optional<QString> coresText(const QVariant& numberProcessors);

} // namespace MacProfile
