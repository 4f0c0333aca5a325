#include "platform/MaintenanceCommands.h"

#include "platform/Paths.h"

namespace MaintenanceCommands {

Command of(const QString& id)
{
    if (id == u"ram")
        return {QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches"), {}, {}};
    if (id == u"dns")
        return {QStringLiteral("resolvectl flush-caches"), {}, {}};
    if (id == u"spotlight")
        return {QStringLiteral("updatedb"), {}, {}}; // the locate database
    if (id == u"snapshots") // no counterpart here: it fails and says so
        return {QStringLiteral("/usr/bin/tmutil thinlocalsnapshots / 999999999999 4"), {}, {}};
    if (id == u"launchservices") {
        return {{}, QStringLiteral("/usr/bin/update-desktop-database"),
                {Paths::dataHome() + QStringLiteral("/applications")}};
    }
    return {};
}

} // namespace MaintenanceCommands
