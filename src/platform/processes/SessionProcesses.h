#pragma once

#include <QString>

// The processes that make up the user's desktop session (shell, compositor, X
// server, session manager, the user's service manager and message bus): they are
// the user's own and often the heaviest, and ending one ends the session.
namespace SessionProcesses {

// Whether the executable at `path` (or a bare command name) is one of them, by name.
bool contains(const QString& path);

} // namespace SessionProcesses
