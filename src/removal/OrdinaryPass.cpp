#include "removal/OrdinaryPass.h"

#include "platform/FileRemoval.h"
#include "platform/Mounts.h"
#include "removal/InTrash.h"
#include "removal/RemovalGuard.h"

#include <cerrno>

namespace OrdinaryPass {

namespace {

Remover& injectedRemover()
{
    static Remover remover;
    return remover;
}

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

Trash::Result removeItem(const QString& checkedPath, bool toTrash)
{
    if (toTrash)
        return Trash::moveToTrash(checkedPath);
    return {{}, FileRemoval::removePermanently(checkedPath)};
}

Result run(const QList<PlanItem>& items, bool toTrash, const QString& module)
{
    const Remover remover = injectedRemover() ? injectedRemover() : Remover(removeItem);
    Result result;
    for (const PlanItem& item : items) {
        const RemovalGuard::Checked checked = RemovalGuard::check(item.path());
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

        const bool intoTrash = InTrash::goesToTrash(item, checked.path, toTrash);
        const Trash::Result removal = remover(checked.path, intoTrash);
        if (removal.ok()) {
            if (!intoTrash)
                InTrash::forgetInfoOf(checked.path);
            result.outcome.removed.insert(item.url);
            result.outcome.freed += item.size;
            result.entries.append(HistoryEntry::ofRemoval(item, module, removal.path));
        } else if (isPermissionError(removal.error)) {
            result.retry.append(item);
        } else {
            result.outcome.failed.append(item.url);
        }
    }
    return result;
}

void setRemoverForTesting(Remover remover)
{
    injectedRemover() = std::move(remover);
}

} // namespace OrdinaryPass
