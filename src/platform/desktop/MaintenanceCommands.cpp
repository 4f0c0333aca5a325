#include "platform/desktop/MaintenanceCommands.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"

namespace MaintenanceCommands {

Command of(const QString& id)
{
    if (id == u"ram")
        return {.line = QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches")};
    if (id == u"dns") {
        return {.line = QStringLiteral("resolvectl flush-caches"), .program = QStringLiteral("resolvectl"),
                .package = QStringLiteral("systemd-resolved")};
    }
    if (id == u"spotlight") { // the locate database
        return {.line = QStringLiteral("updatedb"), .program = QStringLiteral("updatedb"),
                .package = QStringLiteral("plocate")};
    }
    if (id == u"snapshots")
        return {.unavailable = PlatformWords::noLocalSnapshots()};
    if (id == u"launchservices") {
        const QString tool = QStringLiteral("/usr/bin/update-desktop-database");
        return {.tool = tool, .arguments = {Paths::dataHome() + QStringLiteral("/applications")}, .program = tool,
                .package = QStringLiteral("desktop-file-utils")};
    }
    return {};
}

QString missingProgram(const Command& command)
{
    if (command.program.isEmpty())
        return {};
    const bool installed = command.program.contains(u'/') ? ProgramSearch::exists(command.program)
                                                          : ProgramSearch::resolve(command.program).has_value();
    if (installed)
        return {};
    return QStringLiteral("Not installed here: %1 comes with the %2 package.")
        .arg(command.program.section(u'/', -1), command.package);
}

} // namespace MaintenanceCommands
