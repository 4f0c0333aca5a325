#include "platform/desktop/LoginItem.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/Paths.h"
#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LoginItem {

namespace {

// One argument of an Exec line: quoted, with the characters the desktop entry
// format reserves inside quotes escaped, then the backslashes of the whole value
// doubled as string values require; '%' introduces field codes and is doubled.
QString execArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

std::optional<QString> writeFile(const QString& path, const QByteArray& content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("The folder %1 could not be created").arg(QFileInfo(path).absolutePath());
    if (const WholeFile::Saved saved = WholeFile::save(path, content); !saved)
        return saved.reason();
    return std::nullopt;
}

std::optional<QString> removeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return std::nullopt;
    return file.errorString();
}

// Desktops turn an autostart entry off by marking it rather than removing it:
// "Hidden=true" or "X-GNOME-Autostart-enabled=false" in its main group (booleans
// may also be written 1 and 0).
bool entryIsOn(const QByteArray& entry)
{
    bool inMainGroup = true;
    for (const QByteArray& rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        const bool yes = value == "true" || value == "1";
        const bool no = value == "false" || value == "0";
        if ((key == "Hidden" && yes) || (key == "X-GNOME-Autostart-enabled" && no))
            return false;
    }
    return true;
}

} // namespace

QString filePath()
{
    return Paths::configHome() + QStringLiteral("/autostart/brimstack.desktop");
}

bool isEnabled()
{
    const BoundedRead::Result entry = BoundedRead::read(filePath(), BoundedRead::Kind::settings);
    return entry.ok() && entryIsOn(entry.bytes);
}

std::optional<QString> desktopEntry(const QString& program)
{
    if (program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brimstack\n"
                          "Comment=Brimstack menu bar monitor\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program));
}

std::optional<QString> setEnabled(bool enabled, const QString& program)
{
    if (!enabled)
        return removeFile(filePath());
    const std::optional<QString> entry = desktopEntry(program);
    if (!entry)
        return QStringLiteral("The program's path cannot be written into a desktop entry");
    return writeFile(filePath(), entry->toUtf8());
}

} // namespace LoginItem
