#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDBusConnection;

// The desktop's file manager and default applications.
namespace Desktop {

// Told, on the main thread, when neither the file manager nor an opener took
// the item, with the one line to show the user.
using Failed = std::function<void(const QString& message)>;

// Shows the item selected in the file manager (FileManager1.ShowItems over D-Bus),
// falling back to opening its parent folder.
void reveal(const QString& path, Failed failed = {});
// The same through `bus` instead of the session bus.
void reveal(const QString& path, const QDBusConnection& bus, Failed failed = {});
// Several items selected together in one file-manager window; the fallback opens
// the first one's parent folder.
void reveal(const QStringList& paths, Failed failed = {});
void reveal(const QStringList& paths, const QDBusConnection& bus, Failed failed = {});

// Opens the file or folder with its default application.
void open(const QString& path, Failed failed = {});

// The lines reported when nothing showed or opened the item at `path`.
QString revealFailedMessage(const QString& path);
QString openFailedMessage(const QString& path);

// System Settings panes have no counterpart here: does nothing, reports nothing.
void openSettingsPane(const QString& url);

} // namespace Desktop
