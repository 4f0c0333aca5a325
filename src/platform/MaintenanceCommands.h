#pragma once

#include <QString>
#include <QStringList>

// What each maintenance task runs on this system: the one per-platform column of
// the task table. An administrator task is a shell line; a plain one a tool with
// its arguments, so that a path with blanks stays one argument.
namespace MaintenanceCommands {

struct Command
{
    QString line;          // the shell line of an administrator task
    QString tool;          // the tool of a plain task, started as given
    QStringList arguments; // its arguments
};

// The command of the task `id` ("ram", "dns", "spotlight", "snapshots",
// "launchservices"); empty for any other id.
Command of(const QString& id);

} // namespace MaintenanceCommands
