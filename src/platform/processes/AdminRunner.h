#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Runs one shell script with root rights: /bin/sh -c SCRIPT directly when already
// root, otherwise through pkexec. The script is one argv element; nothing escapes it.
// What the script is to work on (a list of any length) goes on its standard input,
// never into the argument list, whose size the system caps. The script finds only
// the system's own folders in PATH, nothing of the user's environment. It runs
// through ToolRunner, bounded by a time-out of an hour.
namespace AdminRunner {

struct Result
{
    int status = -1;   // the shell's exit status; -1 when it could not be started or a signal ended it
    QString stdOut;    // standard output only (markers are read from here)
    QString stdErr;    // standard error, or why nothing could be started
    bool prompted = true; // went through pkexec's password prompt (false when already root)

    // pkexec exits 126 when its prompt is dismissed (127: not authorised or pkexec
    // failed, a failure). Without a prompt, 126 is the shell's own "not executable".
    bool cancelled() const { return prompted && status == 126; }
};

using Runner = std::function<Result(const QString& script, const QByteArray& input)>;

// `input` is what the script reads on its standard input (empty: nothing).
Result run(const QString& script, const QByteArray& input = {});

// Tests swap the runner; an empty function restores the real one.
void setRunner(Runner runner);

} // namespace AdminRunner
