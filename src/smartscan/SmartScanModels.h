#pragma once

class CleanupModel;
class LargeFilesModel;
class Preferences;
class StartupModel;
class SystemMonitor;

// What the Smart Scan screens are given: the three models the scan drives, the
// junk-to-Trash preference the cleaning follows and the live figures it shows.
struct SmartScanModels
{
    CleanupModel& cleanup;
    LargeFilesModel& largeFiles;
    StartupModel& startup;
    Preferences& preferences;
    SystemMonitor& monitor;
};
