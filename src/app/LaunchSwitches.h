#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command-line switches that run Brimstack for one job instead of
// interactively. Index 0 (the program) takes part in the search like any other
// argument; a switch that comes last is ignored.
struct LaunchSwitches
{
    // "--footprint PATH": print the application's footprint and exit. It runs
    // before anything else, "--shots" included.
    std::optional<QString> footprintPath;
    // "--shots FOLDER": render the screens into the folder and exit.
    std::optional<QString> shotsFolder;
    // "--layer" anywhere: the captures use the layer rendering.
    bool layer = false;

    static LaunchSwitches read(const QStringList& arguments);
};
