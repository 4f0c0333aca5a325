#pragma once

#include <QString>

#include <optional>

// Opening Brimstack at login, through the desktop's autostart folder:
// $XDG_CONFIG_HOME/autostart/brimstack.desktop.
namespace LoginItem {

// The autostart file (it may not exist).
QString filePath();

// True when the autostart file is there and not turned off ("Hidden=true" or
// "X-GNOME-Autostart-enabled=false").
bool isEnabled();

// Writes or removes the autostart file for `program`. Nothing on success,
// otherwise the system's reason ("Permission denied", …).
std::optional<QString> setEnabled(bool enabled, const QString& program);

// The desktop entry that starts `program`; nothing when the path cannot be
// written into one (a line break in it).
std::optional<QString> desktopEntry(const QString& program);

} // namespace LoginItem
