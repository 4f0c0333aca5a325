#include "removal/OrdinaryPass.h"

#include "platform/files/FileRemoval.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/Mounts.h"
#include "removal/AdminPass.h"
#include "removal/FreedSize.h"
#include "removal/HistoryJournal.h"
#include "removal/InTrash.h"
#include "removal/RemovalGuard.h"
#include "removal/RemovalTarget.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace OrdinaryPass {

namespace {

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

// An item that could not be opened as checked: held now, refused for lack of
// permission (the administrator pass tries it), or failed.
void setAside(const PlanItem& item, const RemovalTarget& target, Result& result)
{
    if (target.state() == RemovalTarget::State::Held)
        result.outcome.skipped.append(item.url);
    else if (isPermissionError(target.error()))
        result.retry.append(item);
    else
        result.outcome.failed.append(item.url);
}

// Read through the item's folder, as it is about to be removed.
qint64 countedSize(const PlanItem& item, const RemovalTarget& target, const QList<TrashedIdentity>& ownTrashed)
{
    struct statx entry;
    const bool otherHardLinks = FolderEntries::stat(target.folderFd(), target.encodedName(), &entry) == 0
                                && (entry.stx_mask & STATX_NLINK) && S_ISREG(entry.stx_mode) && entry.stx_nlink > 1;
    return FreedSize::of(item, target.path(), otherHardLinks, ownTrashed);
}

QString noTrashText(const QString& path, int error)
{
    const QString name = QFileInfo(path).fileName();
    QString reason;
    switch (error) {
    case EROFS:
        reason = QStringLiteral("its drive is read-only");
        break;
    case EACCES:
        reason = QStringLiteral("no Trash folder can be made on its drive");
        break;
    case EPERM:
    case ELOOP:
    case ENOTDIR:
        reason = QStringLiteral("the Trash folder on its drive is not a folder of yours");
        break;
    default:
        reason = QStringLiteral("its drive has no Trash (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
    return QStringLiteral("“%1” could not be moved to the Trash: %2.").arg(name, reason);
}

} // namespace

bool passesCheck(const PlanItem& item)
{
    return !item.check || item.check();
}

Trash::Result removeItem(const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved)
{
    if (toTrash)
        return Trash::moveToTrashAt(target.folderFd(), target.name(), target.path(), reserved);
    return {{}, FileRemoval::removeAt(target.folderFd(), target.encodedName())};
}

Result run(const QList<PlanItem>& items, bool toTrash, const QString& module, const Exclusions& exclusions,
           const Remover& remover, const QList<TrashedIdentity>& ownTrashed, HistoryJournal* journal)
{
    // Every item is resolved before any is removed: an item reached through a link
    // that another item of the plan removes is still found where the link led.
    QList<RemovalGuard::Checked> resolved;
    for (const PlanItem& item : items)
        resolved.append(RemovalGuard::check(item.path(), exclusions));

    Result result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PlanItem& item = items[i];
        const RemovalGuard::Checked& checked = resolved[i];
        if (checked.verdict == RemovalGuard::Verdict::Held) {
            result.outcome.skipped.append(item.url);
            continue;
        }
        // Nothing is removed through a mount point, not even by moving the folder
        // that holds one.
        if (checked.verdict == RemovalGuard::Verdict::Unresolved || Mounts::isOrContainsMountPoint(checked.path)) {
            result.outcome.failed.append(item.url);
            continue;
        }

        // From here on the item is reached through its folder's descriptor only.
        const RemovalTarget target = RemovalTarget::open(checked.path, exclusions);
        if (target.state() != RemovalTarget::State::Open) {
            setAside(item, target, result);
            continue;
        }

        if (!passesCheck(item)) {
            result.outcome.failed.append(item.url);
            ++result.kept;
            continue;
        }

        const bool intoTrash = InTrash::goesToTrash(item, target.path(), toTrash);
        const qint64 counted = countedSize(item, target, ownTrashed);
        Trash::Reserved noteReservation;
        if (journal) {
            noteReservation = [journal, &target](const Trash::Reservation& reservation) {
                journal->noteReservation(reservation, target.path());
            };
        }
        const Trash::Result removal = remover(target, intoTrash, noteReservation);
        if (removal.ok()) {
            if (!intoTrash)
                InTrash::forgetInfoOf(target.path());
            result.outcome.removed.insert(item.url);
            result.outcome.freed += counted;
            result.entries.append(HistoryEntry::ofRemoval(item, module, removal.path));
            if (journal)
                journal->append(result.entries.last());
        } else if (intoTrash && removal.error == ENAMETOOLONG) {
            // The info file's name (NAME.trashinfo) passes the file system's limit.
            result.outcome.failed.append(item.url);
            if (result.noTrashReason.isEmpty())
                result.noTrashReason = AdminPass::kNameTooLongMessage;
        } else if (removal.noTrash) {
            result.outcome.failed.append(item.url);
            if (result.noTrashReason.isEmpty())
                result.noTrashReason = noTrashText(target.path(), removal.error);
        } else if (isPermissionError(removal.error)) {
            result.retry.append(item);
        } else {
            result.outcome.failed.append(item.url);
        }
    }
    if (journal)
        journal->flush();
    return result;
}

} // namespace OrdinaryPass
