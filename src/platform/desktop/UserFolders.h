#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The user's own folders (Downloads, Pictures…) as the desktop names them in
// $XDG_CONFIG_HOME/user-dirs.dirs, read through the bounded read. Qt's
// QStandardPaths reads that file itself, whole and blocking (a FIFO there would hold
// its caller for ever), so no user folder is ever asked of it.
namespace UserFolders {

// The folder of `name` ("DOWNLOAD", "PICTURES"…: XDG_<name>_DIR) as the shell that
// sources the file reads it: the last line that assigns the key counts, its value
// quoted, the shell's escapes undone (\" \\ \$ \`), and "$HOME" at its start the home
// folder. Nothing when that is no absolute path, when only the shell could tell the
// value (another variable, a command, a value unquoted or going on past its closing
// quote), or when the file cannot be read.
std::optional<QString> named(const char* name);
// The same, of the file's text.
std::optional<QString> namedIn(const QByteArray& text, const char* name);

// The pictures folder: the one the file names, else ~/Pictures.
QString pictures();

} // namespace UserFolders
