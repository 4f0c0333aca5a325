#include "removal/AdminScript.h"

#include "platform/Mounts.h"
#include "platform/RealPath.h"
#include "removal/InTrash.h"
#include "removal/RemovalGuard.h"
#include "util/FS.h"
#include "util/Shell.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "report.pdf" with index 2 becomes "report T-2.pdf"; a name without extension
// ("Caches", ".bashrc") just gets " T-i".
QString collisionName(const QString& name, qint64 now, int index)
{
    const QString tag = u' ' + QString::number(now) + u'-' + QString::number(index);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return name + tag;
    return name.left(dot) + tag + name.mid(dot);
}

Trash::Reservation reserveDestination(const QString& checkedPath, qint64 now, int index)
{
    const QString name = QFileInfo(checkedPath).fileName();
    const Trash::Reservation reservation = Trash::reserve(checkedPath, name);
    if (reservation.isValid())
        return reservation;
    return Trash::reserve(checkedPath, collisionName(name, now, index));
}

// The Trash never receives a copy: an item on another file system cannot go there,
// nor can one whose device cannot be told.
bool isOnDeviceOf(const QString& path, const QString& folder)
{
    struct stat item;
    struct stat target;
    return ::lstat(QFile::encodeName(path).constData(), &item) == 0
           && ::stat(QFile::encodeName(folder).constData(), &target) == 0 && item.st_dev == target.st_dev;
}

// Runs in a shell of its own, so that nothing in it (an unbalanced quote, say)
// changes how the item lines are read, and prints nothing that could pass for a marker.
QString preludeLine(const QString& line)
{
    return QStringLiteral("/bin/sh -c ") + Shell::quote(line) + QStringLiteral(" </dev/null >&2");
}

// Goes into `realFolder` and makes sure that it is that folder, with no link
// swapped in on the way since the script was built.
QString enter(const QString& realFolder)
{
    return QStringLiteral("cd -P -- %1 && [ \"$(pwd -P)\" = %1 ]").arg(Shell::quote(realFolder));
}

QString presentTest(const QString& quoted)
{
    return QStringLiteral("{ [ -e %1 ] || [ -L %1 ]; }").arg(quoted);
}

QString absentTest(const QString& quoted)
{
    return QStringLiteral("[ ! -e %1 ] && [ ! -L %1 ]").arg(quoted);
}

QString inItsFolder(const QString& name)
{
    return Shell::quote(QStringLiteral("./") + name);
}

QString withMarkers(const QString& steps, int index)
{
    return QStringLiteral("( %1 ) && echo OK:%2 || echo FAIL:%2").arg(steps, QString::number(index));
}

// Never replaces and never lands inside an existing item; fails when the
// destination exists after all or the item did not leave its place. Only entries
// with a single link are handed to the user: a hard link to a file elsewhere
// must not give that file away.
QString moveLine(const QFileInfo& source, const QString& realFiles, const QString& destinationName,
                 const AdminScript::Context& context, int index)
{
    const QString item = inItsFolder(source.fileName());
    const QString destination = inItsFolder(destinationName);
    const QStringList steps{
        enter(realFiles),
        absentTest(destination),
        enter(source.path()),
        QStringLiteral("/bin/mv -n -T -- %1 %2").arg(item, Shell::quote(realFiles + u'/' + destinationName)),
        absentTest(item),
        QStringLiteral("echo MOVED:%1").arg(index),
        enter(realFiles),
        QStringLiteral("/usr/bin/find -P %1 \\( -type d -o -links 1 \\) -exec /bin/chown -h %2:%3 -- {} +")
            .arg(destination, QString::number(context.uid), QString::number(context.gid)),
    };
    return withMarkers(steps.join(QStringLiteral(" && ")), index);
}

// rm -rf succeeds on a missing item: the item must be there before and gone after.
QString deleteLine(const QFileInfo& source, int index)
{
    const QString item = inItsFolder(source.fileName());
    const QStringList steps{
        enter(source.path()),
        presentTest(item),
        QStringLiteral("/bin/rm -rf --one-file-system -- ") + item,
        absentTest(item),
    };
    return withMarkers(steps.join(QStringLiteral(" && ")), index);
}

// The line for one item, or nothing when it cannot be removed: the destination
// reserved in the Trash goes into `line`.
std::optional<QString> scriptLineFor(AdminScript::ItemLine& line, bool toTrash,
                                     const AdminScript::Context& context, int index)
{
    const RemovalGuard::Checked checked = RemovalGuard::check(line.item.path());
    if (checked.verdict != RemovalGuard::Verdict::Allowed || Mounts::isOrContainsMountPoint(checked.path))
        return std::nullopt;
    line.source = checked.path;
    const QFileInfo source(checked.path);
    if (source.fileName().isEmpty())
        return std::nullopt;
    if (!InTrash::goesToTrash(line.item, checked.path, toTrash))
        return deleteLine(source, index);

    // Reserving the name creates the Trash's folders, so their device can be read.
    line.destination = reserveDestination(checked.path, context.now, index);
    const std::optional<QString> realFiles = RealPath::of(Trash::filesFolder());
    if (!line.destination.isValid() || !realFiles || !isOnDeviceOf(checked.path, *realFiles)) {
        Trash::release(line.destination);
        line.destination = {};
        return std::nullopt;
    }
    return moveLine(source, *realFiles, QFileInfo(line.destination.trashedPath).fileName(), context, index);
}

} // namespace

AdminScript::Context AdminScript::Context::current()
{
    return {QDateTime::currentSecsSinceEpoch(), ::getuid(), ::getgid()};
}

AdminScript AdminScript::build(const QList<PlanItem>& items, const QStringList& prelude, bool toTrash,
                               const Context& context)
{
    AdminScript script;
    QStringList scriptLines;
    for (const QString& line : prelude)
        scriptLines.append(preludeLine(line));
    for (int index = 0; index < items.size(); ++index) {
        ItemLine line{items[index], {}, false, {}};
        if (const std::optional<QString> scriptLine = scriptLineFor(line, toTrash, context, index)) {
            scriptLines.append(*scriptLine);
            line.inScript = true;
        }
        script.itemLines.append(line);
    }
    if (!scriptLines.isEmpty())
        script.text = scriptLines.join(u'\n');
    return script;
}

void AdminScript::releaseUnmoved(const QSet<int>& moved) const
{
    for (int index = 0; index < itemLines.size(); ++index) {
        const Trash::Reservation& destination = itemLines[index].destination;
        // An item that moved although its line gave no word of it (the script was
        // stopped, say) keeps its info file, so that the Trash can tell where it
        // came from.
        const bool movedAnyway = FS::exists(destination.trashedPath) && !FS::exists(itemLines[index].source);
        if (!moved.contains(index) && !movedAnyway)
            Trash::release(destination);
    }
}
