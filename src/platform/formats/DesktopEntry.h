#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The keys of a freedesktop desktop entry that say what an entry runs and what it
// is called.
namespace DesktopEntry {

struct Entry
{
    std::optional<QString> exec;    // the command line, escapes of string values undone
    std::optional<QString> tryExec; // the program that must exist for the entry to count
    bool hidden = false;            // Hidden=true: the entry is deleted
    std::optional<QString> name;    // the unlocalised Name
    std::optional<QString> icon;    // an icon name, or a path
    std::optional<QString> appImageVersion; // X-AppImage-Version, in an AppImage's own entry
};

// The keys of the [Desktop Entry] group (other groups, comments and localised
// keys are passed over; of a key given twice the first counts).
Entry parse(const QByteArray& text);

// The entry in the file at `path`; nothing when it cannot be read.
std::optional<Entry> read(const QString& path);

// An Exec value split into its arguments by the desktop-entry quoting rules:
// blanks separate arguments, double quotes group them (inside them a backslash
// escapes ", `, $ and \), field codes (%f, %U, %i …) are dropped, "%%" is "%".
QStringList splitExec(const QString& exec);

// The program an Exec value runs: its first argument, past an "env" and the
// variables it sets. Empty for none.
QString programOf(const QString& exec);

} // namespace DesktopEntry
