#include "app/LaunchSwitches.h"

#include "app/FootprintReport.h"

namespace {

// The argument after the first `name`; nothing when the switch is absent or last.
std::optional<QString> valueAfter(const QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

LaunchSwitches LaunchSwitches::read(const QStringList& arguments)
{
    LaunchSwitches switches;
    switches.footprintPath = FootprintReport::requestedPath(arguments);
    switches.shotsFolder = valueAfter(arguments, QStringLiteral("--shots"));
    switches.layer = arguments.contains(QStringLiteral("--layer"));
    return switches;
}
