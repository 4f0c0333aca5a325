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

    bool isAvailable() const { return unavailable.isEmpty(); }
};

// The command of the task `id` ("ram", "dns", "spotlight", "snapshots",
// "launchservices"); empty for any other id.
Command of(const QString& id);

} // namespace MaintenanceCommands
