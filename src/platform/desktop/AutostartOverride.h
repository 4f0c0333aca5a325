#pragma once

#include <QString>

#include <optional>

// The desktop's own way to stop a system-wide autostart entry for one user: an
// entry of the same file name in the user's autostart folder takes precedence over
// the system's, and one marked Hidden=true means the entry is deleted for that user.
// The system's file is never touched.
namespace AutostartOverride {

// Writes `folder`/`fileName` as a hidden entry named `name`, making the folder when
// it is missing. Never replaces a file (nor follows a link) already there, and
// writes nothing when the folder's real path lies outside the home folder. An
// error text on failure. Blocking, any thread.
std::optional<QString> hide(const QString& folder, const QString& fileName, const QString& name);

} // namespace AutostartOverride
