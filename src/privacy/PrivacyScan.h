#pragma once

#include "privacy/PrivacyFindings.h"

#include <QString>

#include <functional>
#include <stop_token>

class Exclusions;

// The privacy scan's six steps, one after another, each announced by its text.
// Blocking; any thread but the main one.
namespace PrivacyScan {

using Step = std::function<void(const QString& text)>;

// The step texts, in order.
QStringList stepTexts();

// The permissions are read only `withPermissions` (Full Disk Access granted).
PrivacyFindings run(bool withPermissions, const Step& step, const Exclusions& exclusions,
                    std::stop_token stop = {});

} // namespace PrivacyScan
