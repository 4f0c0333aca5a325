#pragma once

#include <QString>

struct PlanItem;

// Items that already lie in the Trash. Moved there again, one would stay under a
// second name with an info file pointing back into the Trash, so they are deleted
// for good; and an item deleted from the Trash's files folder takes its info file
// along, so that nothing in the Trash names an item that is gone.
namespace InTrash {

// Whether `checkedPath` (its folders' links resolved) lies inside the home Trash or
// another file system's Trash of this user.
bool holds(const QString& checkedPath);

// Whether `item`, found at `checkedPath`, is moved to the Trash by a removal asked
// to trash (`toTrash`) rather than deleted for good.
bool goesToTrash(const PlanItem& item, const QString& checkedPath, bool toTrash);

// Removes the info file of an item just deleted from directly inside a Trash's
// files folder; does nothing for any other path.
void forgetInfoOf(const QString& deletedPath);

} // namespace InTrash
