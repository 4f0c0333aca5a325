#include "platform/desktop/UserFolders.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/Paths.h"

#include <QDir>

namespace UserFolders {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView withoutLeadingBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    return text;
}

// Whether a "$" followed by `next` inside double quotes starts an expansion (a
// variable, a parameter, a command) rather than standing for itself.
bool startsExpansion(char next)
{
    return (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || (next >= '0' && next <= '9')
           || QByteArrayView("_{(@*#?!$-").contains(next);
}

// What follows a closing quote: nothing, or blanks and a comment.
bool endsTheLine(QByteArrayView rest)
{
    const QByteArrayView after = withoutLeadingBlanks(rest);
    return after.isEmpty() || (after.front() == '#' && after.size() < rest.size());
}

// The text of a double-quoted value with the shell's escapes (\" \\ \$ \`) undone, up
// to its closing quote; "$HOME" or "${HOME}" at its start is the home folder.
// Nothing where the value is the shell's to work out (another variable, a command)
// or goes on past its closing quote or its line.
std::optional<QString> doubleQuoted(QByteArrayView value)
{
    QString text;
    value = value.sliced(1);
    for (const QByteArrayView home : {QByteArrayView("$HOME"), QByteArrayView("${HOME}")}) {
        if (value.startsWith(home) && value.size() > home.size() && (value[home.size()] == '/' || value[home.size()] == '"')) {
            text = Paths::home();
            value = value.sliced(home.size());
            break;
        }
    }
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (c == '"')
            return endsTheLine(value.sliced(i + 1)) ? std::optional(text + QString::fromUtf8(bytes)) : std::nullopt;
        if (c == '`' || (c == '$' && startsExpansion(next)))
            return std::nullopt;
        if (c == '\\' && QByteArrayView("\"\\$`").contains(next))
            ++i;
        bytes += value[i];
    }
    return std::nullopt;
}

// The text of a single-quoted value, as it stands.
std::optional<QString> singleQuoted(QByteArrayView value)
{
    const qsizetype end = value.indexOf('\'', 1);
    if (end < 0 || !endsTheLine(value.sliced(end + 1)))
        return std::nullopt;
    return QString::fromUtf8(value.sliced(1, end - 1));
}

// What one line of the file does to `key`: whether it assigns it, and the value it
// gives when that is a quoted one this reader can work out as the shell would.
struct Assignment
{
    bool assigns = false;
    std::optional<QString> value;
};

Assignment assignmentIn(QByteArrayView line, const QByteArray& key)
{
    line = withoutLeadingBlanks(line);
    if (line.startsWith("export") && line.size() > 6 && isBlank(line[6]))
        line = withoutLeadingBlanks(line.sliced(6));
    if (!line.startsWith(key) || line.size() == key.size() || line[key.size()] != '=')
        return {};
    const QByteArrayView value = line.sliced(key.size() + 1);
    // "KEY= word" sets the key only for the command "word": the shell's own stays.
    if (!value.isEmpty() && isBlank(value.front()) && !endsTheLine(value))
        return {};
    if (value.startsWith('"'))
        return {true, doubleQuoted(value)};
    if (value.startsWith('\''))
        return {true, singleQuoted(value)};
    return {true, std::nullopt};
}

} // namespace

std::optional<QString> named(const char* name)
{
    const BoundedRead::Result file =
        BoundedRead::read(Paths::configHome() + QStringLiteral("/user-dirs.dirs"), BoundedRead::Kind::settings);
    if (!file.ok())
        return std::nullopt;
    return namedIn(file.bytes, name);
}

// The file is sourced by a shell: of several lines that assign the key, the last one
// counts, even when its value is not one this reader works out.
std::optional<QString> namedIn(const QByteArray& text, const char* name)
{
    const QByteArray key = "XDG_" + QByteArray(name) + "_DIR";
    std::optional<QString> last;
    for (const QByteArray& line : text.split('\n')) {
        if (Assignment assignment = assignmentIn(line, key); assignment.assigns)
            last = std::move(assignment.value);
    }
    if (!last || !QDir::isAbsolutePath(*last))
        return std::nullopt;
    return QDir::cleanPath(*last);
}

QString pictures()
{
    return named("PICTURES").value_or(Paths::home() + QStringLiteral("/Pictures"));
}

} // namespace UserFolders
