#pragma once

#include <QByteArray>
#include <QString>

// The administrator shell: the one place where a module runs a command line as
// root and quotes paths into one. (A tool runs through ToolRunner.)
namespace Shell {

struct AdminResult
{
    bool ok = false;
    QString message;        // standard output on success, else the failure text
    bool cancelled = false; // the password prompt was dismissed
    QString output;         // standard output, also when the command failed part-way
};

// Runs one shell command line as root after the system's password prompt. Blocking.
AdminResult runAdmin(const QString& command);
// The same, with `input` on the command's standard input (a list of any length,
// which no argument list could carry).
AdminResult runAdminReading(const QString& command, const QByteArray& input);

// A path quoted for a shell line: in single quotes, an embedded ' written as '\''.
QString quote(const QString& path);

} // namespace Shell
