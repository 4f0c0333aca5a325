#pragma once

#include "platform/files/Trash.h"
#include "removal/HistoryEntry.h"
#include "removal/PlanItem.h"
#include "removal/RemovalOutcome.h"
#include "removal/TrashedIdentity.h"

#include <QList>
#include <QString>

#include <functional>

class Exclusions;
class HistoryJournal;
class RemovalTarget;

// Removes items with the user's own rights, one after another, off the main
// thread. It touches only the file system and reads the exclusions. Items already
// in the Trash are deleted for good; an item that is or holds a mount point fails.
namespace OrdinaryPass {

struct Result
{
    RemovalOutcome outcome;       // removed, freed, failed, skipped; never a message
    QList<HistoryEntry> entries;  // in removal order
    QList<PlanItem> retry;        // refused for lack of permission: for the administrator pass
    qsizetype kept = 0;           // failed their item's check: counted in `failed` too
    // Why the first item that could not go to the Trash failed (no Trash on its file
    // system, or a name too long for one); empty when none did.
    QString noTrashReason;
};

// Runs the item's check, if it has one: false when the item is to be kept.
bool passesCheck(const PlanItem& item);

// Removes the opened item: into the Trash (giving the trashed path, and telling
// `reserved` each name tried before its info file is linked) or for good (giving no path); the
// error is an errno. It acts relative to the target's folder descriptor only.
using Remover = std::function<Trash::Result(const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved)>;
Trash::Result removeItem(const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved);

// `remover` does the act itself (tests pass one that refuses some items, as root
// cannot be refused anything); it is called on the pass's thread. `ownTrashed` holds
// the items this application moved to a Trash itself (from its history): deleting
// one of them frees nothing not counted when it was moved, so it adds nothing to
// `freed`, and neither does removing one name of a file that has other hard links.
// `journal`, when given, is written as the pass goes: each Trash name tried before its
// info file is linked, each entry before the next item is touched; it is flushed at
// the end.
Result run(const QList<PlanItem>& items, bool toTrash, const QString& module, const Exclusions& exclusions,
           const Remover& remover = removeItem, const QList<TrashedIdentity>& ownTrashed = {},
           HistoryJournal* journal = nullptr);

} // namespace OrdinaryPass
