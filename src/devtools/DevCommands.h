#pragma once

#include "devtools/DevBrewState.h"
#include "devtools/DevCommand.h"
#include "devtools/DevDockerState.h"
#include "devtools/DevSimulatorState.h"

// The tool clean-ups, each prepared from the tool's state as it stands: what it
// removes, what it keeps, and the exact command. Nothing runs here.
namespace DevCommands {

DevCommand deleteUnavailable(const DevSimulatorState& simulators);
DevCommand brewCleanup(const DevBrewState& brew);
DevCommand dockerBuildCache(const DevDockerState& docker);
DevCommand dockerSystemPrune(const DevDockerState& docker);
DevCommand dockerVolumes(const DevDockerState& docker);

// The Terminal command that deletes a simulator runtime, to copy (never run here):
// the id in single quotes when it holds anything but letters, digits, ".", "-", "_".
QString runtimeDeleteCommand(const QString& runtimeId);

// A Docker command's list: `lines`, else the plain report, else `emptyText`.
QStringList dockerPreview(const DevDockerState& docker, const QStringList& lines, const QString& emptyText);

} // namespace DevCommands
