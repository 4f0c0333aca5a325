#pragma once

#include "privacy/PrivacyFindings.h"

#include <QString>

#include <functional>
#include <stop_token>

class Exclusions;
class QThreadPool;

// The privacy scan's six steps, each announced by its text.
// Blocking; any thread but the main one.
namespace PrivacyScan {

using Step = std::function<void(const QString& text)>;

// The step texts, in order.
QStringList stepTexts();

// The permissions are read only `withPermissions` (Full Disk Access granted). The
// outside tools run side by side with the file steps on threads of `helpers` (in
// turn, when each step comes, without).
PrivacyFindings run(bool withPermissions, const Step& step, const Exclusions& exclusions,
                    std::stop_token stop = {}, QThreadPool* helpers = nullptr);

} // namespace PrivacyScan
