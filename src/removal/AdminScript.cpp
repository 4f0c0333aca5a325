#include "removal/AdminScript.h"

#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Mounts.h"
#include "platform/files/RealPath.h"
#include "platform/files/UserIds.h"
#include "removal/InTrash.h"
#include "removal/Exclusions.h"
#include "removal/FreedSize.h"
#include "removal/RemovalGuard.h"
#include "util/Shell.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <optional>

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

// The name reserved for the item in the Trash; `error` tells why none could be.
Trash::Reservation reserveDestination(const QString& checkedPath, qint64 now, int index, int* error)
{
    const QString name = QFileInfo(checkedPath).fileName();
    const Trash::Reservation reservation = Trash::reserve(checkedPath, name, error);
    if (reservation.isValid() || *error != EEXIST)
        return reservation;
    return Trash::reserve(checkedPath, collisionName(name, now, index), error);
}

// The Trash never receives a copy: an item on another file system cannot go there,
// nor can one whose device cannot be told.
bool isOnDeviceOf(const QString& path, const QString& folder)
{
    const std::optional<FileStatus> item = FileStatus::of(path);
    const std::optional<FileStatus> target = FileStatus::of(folder, FileStatus::Links::followed);
    return item && target && item->device == target->device;
}

// Runs in a shell of its own, so that nothing in it (an unbalanced quote, say)
// changes how the helper's line is read, and prints nothing that could pass for a marker.
QString preludeLine(const QString& line)
{
    return QStringLiteral("/bin/sh -c ") + Shell::quote(line) + QStringLiteral(" </dev/null >&2");
}

// What the helper gets for one item, or nothing when it cannot be removed: the
// destination reserved in the Trash goes into `line`.
std::optional<AdminHelper::Item> helperItemFor(AdminScript::ItemLine& line, bool toTrash, const Exclusions& exclusions,
                                              const AdminScript::Context& context, int index)
{
    const RemovalGuard::Checked checked = RemovalGuard::check(line.item.path(), exclusions);
    if (checked.verdict != RemovalGuard::Verdict::Allowed || Mounts::isOrContainsMountPoint(checked.path))
        return std::nullopt;
    // The helper's request separates its words by NUL: a path holding one names no file.
    if (checked.path.contains(QChar(u'\0')))
        return std::nullopt;
    line.source = checked.path;
    const std::optional<FileStatus> status = FileStatus::of(checked.path);
    const bool otherHardLinks = status && status->isRegular() && status->links > 1;
    line.freed = FreedSize::of(line.item, checked.path, otherHardLinks, context.ownTrashed);
    if (QFileInfo(checked.path).fileName().isEmpty())
        return std::nullopt;
    if (!InTrash::goesToTrash(line.item, checked.path, toTrash))
        return AdminHelper::Item{index, checked.path, {}, {}};

    // Reserving the name creates the Trash's folders, so their device can be read.
    int reserveError = 0;
    line.destination = reserveDestination(checked.path, context.now, index, &reserveError);
    line.nameTooLong = reserveError == ENAMETOOLONG;
    const std::optional<QString> realFiles = RealPath::of(Trash::filesFolder());
    if (!line.destination.isValid() || !realFiles || !isOnDeviceOf(checked.path, *realFiles)) {
        Trash::release(line.destination);
        line.destination = {};
        return std::nullopt;
    }
    return AdminHelper::Item{index, checked.path, *realFiles, QFileInfo(line.destination.trashedPath).fileName()};
}

} // namespace

AdminScript::Context AdminScript::Context::current()
{
    return {QDateTime::currentSecsSinceEpoch(), UserIds::real(), UserIds::realGroup()};
}

AdminScript AdminScript::build(const QList<PlanItem>& items, const QStringList& prelude, bool toTrash,
                               const Exclusions& exclusions, const Context& context)
{
    AdminScript script;
    QStringList scriptLines;
    for (const QString& line : prelude)
        scriptLines.append(preludeLine(line));
    QList<AdminHelper::Item> helperItems;
    for (int index = 0; index < items.size(); ++index) {
        ItemLine line{items[index], {}, false, {}, 0};
        if (const std::optional<AdminHelper::Item> helperItem = helperItemFor(line, toTrash, exclusions, context, index)) {
            helperItems.append(*helperItem);
            line.inScript = true;
        }
        script.itemLines.append(line);
    }
    if (!helperItems.isEmpty()) {
        const AdminHelper::Session session = AdminHelper::Session::current(context.uid, context.gid, exclusions.settingsFolder());
        scriptLines.append(AdminHelper::commandLine(context.helper));
        script.input = AdminHelper::request(session, helperItems);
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
