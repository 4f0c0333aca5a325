#include "platform/desktop/MaintenanceCommands.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"

namespace MaintenanceCommands {

Command of(const QString& id)
{
    // A line run as root names each program by its fixed path in the system's own
    // folders, never through a search path.
    if (id == u"ram")
        return {.line = QStringLiteral("/bin/sync; echo 3 > /proc/sys/vm/drop_caches")};
    if (id == u"dns") {
        const QString tool = QStringLiteral("/usr/bin/resolvectl");
        return {.line = tool + QStringLiteral(" flush-caches"), .program = tool,
                .package = QStringLiteral("systemd-resolved")};
    }
    if (id == u"spotlight") { // the locate database; plocate and mlocate both link it there
        const QString tool = QStringLiteral("/usr/bin/updatedb");
        return {.line = tool, .program = tool, .package = QStringLiteral("plocate")};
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
