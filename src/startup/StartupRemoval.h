#pragma once

#include "platform/files/Trash.h"
#include "startup/StartupModel.h"

#include <QString>

// Stopping and removing one startup item; blocking, run off the main thread. The
// result is the one-line outcome the model shows.
namespace StartupRemoval {

// "gui/UID" for the user's and the system-wide agents, "system" for daemons.
QString domain(StartupItem::Scope scope, uint uid);

// The administrator line that stops a system item and moves its file onto the
// name reserved in the Trash, never replacing anything there, and fails unless the
// file has left its place.
QString adminLine(const StartupItem& item, const QString& destination, uint uid);

// Reserves a free name for `path` in the Trash's files folder, with its info file,
// so that the moved item can be put back from the Trash; invalid when none is free.
Trash::Reservation reserveTrashName(const QString& path);

// Removes the item as its scope says: the user's own through the Trash; a
// system-wide autostart entry hidden for this user, its file left in place; any
// other system item through the administrator line. A file in a protected
// folder is never moved, checked just before the move.
QString remove(const StartupItem& item, const StartupModel::Services& services, uint uid);

} // namespace StartupRemoval
