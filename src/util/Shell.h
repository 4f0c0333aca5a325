#pragma once

#include <QString>
#include <QStringList>

// Child processes and the administrator shell.
namespace Shell {

struct RunResult
{
    int status = -1;
    QString output;
};

// Runs the tool at `path` (used unchanged) with `args`; stdout and stderr on one pipe.
// A tool that cannot start gives status -1 and a one-line description. Blocking.
RunResult run(const QString& path, const QStringList& args);

struct AdminResult
{
    bool ok = false;
    QString message;        // standard output on success, else the failure text
    bool cancelled = false; // the password prompt was dismissed
    QString output;         // standard output, also when the command failed part-way
};

// Runs one shell command line as root after the system's password prompt. Blocking.
AdminResult runAdmin(const QString& command);

// A path quoted for a shell line: in single quotes, an embedded ' written as '\''.
QString quote(const QString& path);

} // namespace Shell
