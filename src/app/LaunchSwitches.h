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
    // "--help" or "-h" anywhere: print the usage and exit. Only "--footprint" goes first.
    bool help = false;
    // "--version" anywhere: print the name and version and exit; "--help" goes first.
    bool version = false;

    static LaunchSwitches read(const QStringList& arguments);

    // What `--help` prints: what Brimstack is, its switches and where its README is.
    static QString usage(const QString& readmePath);
    // What `--version` prints: "Brimstack" and the version the build sets.
    static QString versionLine(const QString& version);
};
