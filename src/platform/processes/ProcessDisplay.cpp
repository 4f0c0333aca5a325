/*
 * Reads DISPLAY, XAUTHORITY and HOME from a process's starting environment and turns them into an
 * XDisplay, leaving the choice of authority file to XAuthority::fileOf.
 */
#include "platform/processes/ProcessDisplay.h"

#include "platform/processes/ProcessList.h"
#include "platform/processes/XAuthority.h"

namespace ProcessDisplay {

std::optional<XDisplay> of(int pid, const QString& procRoot)
{
    const auto value = [&](const char* name) { return ProcessList::environmentValue(pid, QLatin1String(name), procRoot); };
    const std::optional<QString> display = value("DISPLAY");
    if (!display)
        return std::nullopt;
    // An empty DISPLAY gives a default XDisplay without reading XAUTHORITY or HOME.
    if (display->isEmpty())
        return XDisplay{};
    const std::optional<QString> authority = value("XAUTHORITY");
    const std::optional<QString> home = value("HOME");
    if (!authority || !home)
        return std::nullopt;
    return XDisplay{*display, XAuthority::fileOf(*authority, *home)};
}

} // namespace ProcessDisplay
