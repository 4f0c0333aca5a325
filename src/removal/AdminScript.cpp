#include "removal/AdminScript.h"

#include "removal/RemovalGuard.h"
#include "util/Shell.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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

bool existsOnDisk(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The Trash never receives a copy: an item on another file system cannot go there.
bool isOnTrashDevice(const QString& path)
{
    struct stat item;
    struct stat files;
    if (::lstat(QFile::encodeName(path).constData(), &item) != 0
        || ::stat(QFile::encodeName(Trash::filesFolder()).constData(), &files) != 0)
        return true; // hidden from the user: left to the script
    return item.st_dev == files.st_dev;
}

QString markers(int index)
{
    return QStringLiteral(" && echo OK:%1 || echo FAIL:%1").arg(index);
}

// Never replaces and never lands inside an existing item; fails when the
// destination exists after all or the item did not leave its place.
QString moveLine(const QString& source, const QString& destination, const AdminScript::Context& context,
                 int index)
{
    const QString from = Shell::quote(source);
    const QString to = Shell::quote(destination);
    return QStringLiteral("( [ ! -e %2 ] && [ ! -L %2 ] && /bin/mv -n -T -- %1 %2"
                          " && [ ! -e %1 ] && [ ! -L %1 ]"
                          " && /bin/chown -R -P %3:%4 -- %2 )")
               .arg(from, to, QString::number(context.uid), QString::number(context.gid))
           + markers(index);
}

QString deleteLine(const QString& source, int index)
{
    return QStringLiteral("/bin/rm -rf -- ") + Shell::quote(source) + markers(index);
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
    QStringList scriptLines = prelude;
    for (int index = 0; index < items.size(); ++index) {
        ItemLine line{items[index], {}, false, {}};
        const RemovalGuard::Checked checked = RemovalGuard::check(line.item.path());
        if (checked.verdict == RemovalGuard::Verdict::Allowed) {
            line.source = checked.path;
            if (!toTrash || line.item.permanentOnly) {
                scriptLines.append(deleteLine(checked.path, index));
                line.inScript = true;
            } else if (isOnTrashDevice(checked.path)) {
                line.destination = reserveDestination(checked.path, context.now, index);
                line.inScript = line.destination.isValid();
                if (line.inScript)
                    scriptLines.append(moveLine(checked.path, line.destination.trashedPath, context, index));
            }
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
        // An item that moved but failed later (its change of owner) keeps its info
        // file, so that the Trash can still tell where it came from.
        const bool movedAnyway = existsOnDisk(destination.trashedPath) && !existsOnDisk(itemLines[index].source);
        if (!moved.contains(index) && !movedAnyway)
            Trash::release(destination);
    }
}
