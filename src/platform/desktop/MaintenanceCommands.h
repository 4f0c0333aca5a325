#pragma once

#include <QString>
#include <QStringList>

// What each maintenance task runs on this system: the one per-platform column of
// the task table. An administrator task is a shell line; a plain one a tool with
// its arguments, so that a path with blanks stays one argument.
namespace MaintenanceCommands {

struct Command
{
    QString line = {};          // the shell line of an administrator task
    QString tool = {};          // the tool of a plain task, started as given
    QStringList arguments = {}; // its arguments
    // Why the task has no counterpart on this system, in one line; empty where
    // it can run. A task with a reason runs nothing.
    QString unavailable = {};
    // The program it needs installed, a bare name looked for where a session finds
    // programs or an absolute path, and the package that brings it; empty when it
    // needs nothing beyond the base system.
    QString program = {};
    QString package = {};

    bool isAvailable() const { return unavailable.isEmpty(); }
};

// The command of the task `id` ("ram", "dns", "spotlight", "snapshots",
// "launchservices"); empty for any other id.
Command of(const QString& id);

// Why the command cannot run because its program is not installed, in one line;
// empty when it is, or when it needs none. Looks at the disk (through
// BRIMSTACK_SYSROOT): call it off the main thread.
QString missingProgram(const Command& command);

} // namespace MaintenanceCommands
