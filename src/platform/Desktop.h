#pragma once

#include <QString>

class QDBusConnection;

// The desktop's file manager and default applications.
namespace Desktop {

// Shows the item selected in the file manager (FileManager1.ShowItems over D-Bus),
// falling back to opening its parent folder.
void reveal(const QString& path);
// The same through `bus` instead of the session bus.
void reveal(const QString& path, const QDBusConnection& bus);

// Opens the file or folder with its default application.
void open(const QString& path);

// System Settings panes have no counterpart here: does nothing, reports nothing.
void openSettingsPane(const QString& url);

} // namespace Desktop
