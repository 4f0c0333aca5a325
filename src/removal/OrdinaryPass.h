#pragma once

#include "platform/Trash.h"
#include "removal/HistoryEntry.h"
#include "removal/PlanItem.h"
#include "removal/RemovalOutcome.h"

#include <QList>
#include <QString>

#include <functional>

// Removes items with the user's own rights, one after another, off the main
// thread. It touches only the file system and reads the exclusions. Items already
// in the Trash are deleted for good; an item that is or holds a mount point fails.
namespace OrdinaryPass {

struct Result
{
    RemovalOutcome outcome;       // removed, freed, failed, skipped; never a message
    QList<HistoryEntry> entries;  // in removal order
    QList<PlanItem> retry;        // refused for lack of permission: for the administrator pass
};

Result run(const QList<PlanItem>& items, bool toTrash, const QString& module);

// Removes the item at `checkedPath`: into the Trash (giving the trashed path) or for
// good (giving no path); the error is an errno.
using Remover = std::function<Trash::Result(const QString& checkedPath, bool toTrash)>;
Trash::Result removeItem(const QString& checkedPath, bool toTrash);

// Tests swap the remover (as root, permissions cannot refuse anything); an empty
// function restores removeItem. Set it only while no pass runs.
void setRemoverForTesting(Remover remover);

} // namespace OrdinaryPass
