#pragma once

#include "removal/AdminScript.h"
#include "startup/StartupModel.h"

#include <QString>

class Exclusions;

// Stopping and removing one startup item; blocking, run off the main thread. The
// result is the one-line outcome the model shows.
namespace StartupRemoval {

// "gui/UID" for the user's and the system-wide agents, "system" for daemons.
QString domain(StartupItem::Scope scope, uint uid);

// The administrator script that stops a system item, then hands its file to the
// administrator helper, which moves it onto a name reserved in the Trash through
// both folders opened without following a link, never replacing anything there.
// The item is held when `exclusions` hold it or protection covers it.
AdminScript adminScript(const StartupItem& item, const Exclusions& exclusions, const AdminScript::Context& context);

// Removes the item as its scope says: the user's own through the Trash; a
// system-wide autostart entry hidden for this user, its file left in place; any
// other system item through the administrator script. A file in a protected
// folder is never moved, checked just before the move.
QString remove(const StartupItem& item, const StartupModel::Services& services, const Exclusions& exclusions,
               uint uid);

} // namespace StartupRemoval
