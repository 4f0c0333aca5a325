#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusConnection;
class QUrl;

// The desktop's file manager and default applications. What opens an item for the
// user (xdg-open, found in the system's program folders) starts in an environment of
// its own: userProgramEnvironment().
namespace Desktop {

// Told, on the main thread, when neither the file manager nor an opener took
// the item, with the one line to show the user.
using Failed = std::function<void(const QString& message)>;

// Shows the item selected in the file manager (FileManager1.ShowItems over D-Bus, which
// starts it in the bus's environment), falling back to opening its parent folder.
void reveal(const QString& path, Failed failed = {});
// The same through `bus` instead of the session bus.
void reveal(const QString& path, const QDBusConnection& bus, Failed failed = {});
// Several items selected together in one file-manager window; the fallback opens
// the first one's parent folder.
void reveal(const QStringList& paths, Failed failed = {});
void reveal(const QStringList& paths, const QDBusConnection& bus, Failed failed = {});

// Opens the file or folder with its default application.
void open(const QString& path, Failed failed = {});
// Hands `url` (a file, a web address) to the desktop's opener, which starts the
// application the user chose for it; main thread only. `notOpened` is told, on the
// main thread, when there is no opener, it could not be started, or it ended in
// failure (xdg-open exits 3 when no application is set for the item, 4 when the one
// set failed). The opener is never ended by us: on a desktop it does not know,
// xdg-open waits for the application it started, which outlives Brimstack.
void openUrl(const QUrl& url, std::function<void()> notOpened = {});

// Ours, less what this process set for itself alone (setOwnVariable), which gets the
// user's own value back: JPEGMEM, libjpeg's memory cap for Brimstack's own decoding
// (a viewer started with it fails on a large progressive JPEG). Our own environment
// is never changed for this: threads may be decoding.
QProcessEnvironment userProgramEnvironment();

// Sets `name` to `value` in our environment, for this process alone: the programs
// started for the user get the value the user had, or none. It changes the
// environment: call it before any thread starts.
void setOwnVariable(const char* name, const QByteArray& value);

// The lines reported when nothing showed or opened the item at `path`.
QString revealFailedMessage(const QString& path);
QString openFailedMessage(const QString& path);

// System Settings panes have no counterpart here: does nothing, reports nothing.
void openSettingsPane(const QString& url);

} // namespace Desktop
