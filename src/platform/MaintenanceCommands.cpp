/*
 * Maps a maintenance task id to what runs for it here: a shell line for administrator tasks, a
 * tool with its arguments, or only a reason it cannot run.
 */
#include "platform/MaintenanceCommands.h"

#include "platform/Paths.h"
#include "platform/PlatformWords.h"

namespace MaintenanceCommands {

Command of(const QString& id)
{
    if (id == u"ram")
        return {.line = QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches")};
    if (id == u"dns")
        return {.line = QStringLiteral("resolvectl flush-caches")};
    if (id == u"spotlight")
        return {.line = QStringLiteral("updatedb")}; // the locate database
    if (id == u"snapshots")
        return {.unavailable = PlatformWords::noLocalSnapshots()};
    if (id == u"launchservices") {
        return {.tool = QStringLiteral("/usr/bin/update-desktop-database"),
                .arguments = {Paths::dataHome() + QStringLiteral("/applications")}};
    }
    // Any other id gets a Command with every field empty.
    return {};
}

} // namespace MaintenanceCommands
