#include "platform/UserFolders.h"

#include "platform/BoundedRead.h"
#include "platform/Paths.h"

#include <QDir>

namespace UserFolders {

namespace {

// The text between the quotes of `XDG_<name>_DIR="…"` (blanks allowed around the
// "="); nothing for another line.
std::optional<QString> quotedValue(const QByteArray& rawLine, const QByteArray& key)
{
    const QByteArray line = rawLine.trimmed();
    if (!line.startsWith(key))
        return std::nullopt;
    const QByteArray rest = line.mid(key.size()).trimmed();
    if (!rest.startsWith('='))
        return std::nullopt;
    const QByteArray value = rest.mid(1).trimmed();
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"') || value.count('"') != 2)
        return std::nullopt;
    return QString::fromUtf8(value.mid(1, value.size() - 2));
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

// The file is sourced by a shell: of several lines that set the key, the last one
// counts. "$HOME" is the home folder alone or followed by "/"; "$HOMEfoo" is another
// variable to the shell, not the home folder.
std::optional<QString> namedIn(const QByteArray& text, const char* name)
{
    const QByteArray key = "XDG_" + QByteArray(name) + "_DIR";
    std::optional<QString> last;
    for (const QByteArray& line : text.split('\n')) {
        if (std::optional<QString> value = quotedValue(line, key))
            last = std::move(value);
    }
    if (!last)
        return std::nullopt;
    const QString home = QStringLiteral("$HOME");
    QString path = *last;
    if (path == home || path.startsWith(home + u'/'))
        path = Paths::home() + path.mid(home.size());
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

QString pictures()
{
    return named("PICTURES").value_or(Paths::home() + QStringLiteral("/Pictures"));
}

} // namespace UserFolders
