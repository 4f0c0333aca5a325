#pragma once

#include <QByteArray>
#include <QHash>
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
    bool hidden = false;            // Hidden=true (or 1): the entry is deleted
    std::optional<QString> name;    // the unlocalised Name
    QHash<QString, QString> localisedNames; // Name[LOCALE], by LOCALE
    std::optional<QString> icon;    // an icon name, or a path
    std::optional<QString> appImageVersion; // X-AppImage-Version, in an AppImage's own entry
};

// The keys of the [Desktop Entry] group, read as the session's launcher (GLib's
// key file) reads them: other groups, comments and other localised keys are passed
// over; of a key given twice the last counts; a boolean is "true" or "1".
Entry parse(const QByteArray& text);

// The entry's Name for the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as
// GLib picks it: lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang), else its
// plain Name.
std::optional<QString> localisedName(const Entry& entry);

// The entry in the file at `path`; nothing when it cannot be read.
std::optional<Entry> read(const QString& path);

// What the launcher puts in for the field codes that do not name files: %c is the
// entry's Name for the user's locale, %k the entry file's path.
struct Fields
{
    std::optional<QString> name;
    std::optional<QString> file;
};

// An Exec value split into its arguments as the launcher (GLib) splits it: field
// codes first, "%%" being "%", %c and %k put in as one shell-quoted piece of the
// argument they stand in, other field codes (%f, %U, %i …) and any other "%X"
// dropped; then the line split as a shell would: blanks separate arguments, double
// quotes group them (inside them a backslash escapes ", `, $ and \), and so do single
// quotes; outside quotes a backslash keeps the next character, and a "#" beginning an
// argument comments out the rest of the line.
QStringList splitExec(const QString& exec, const Fields& fields = {});

// The command line of the entry read from the file at `path`: its Exec split, with
// %c and %k put in. Empty when it has no Exec.
QStringList command(const Entry& entry, const QString& path);

// The program an Exec value runs: its first argument, past an "env" and the
// variables it sets. Empty for none.
QString programOf(const QString& exec);

} // namespace DesktopEntry
