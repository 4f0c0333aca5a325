#pragma once

#include <QString>

#include <functional>

// Runs one shell script with root rights: /bin/sh -c SCRIPT directly when already
// root, otherwise through pkexec. The script is one argv element; nothing escapes it.
namespace AdminRunner {

struct Result
{
    int status = -1;   // the shell's exit status; 126 from pkexec = the prompt was dismissed
    QString stdOut;    // standard output only (markers are read from here)
    QString stdErr;
    bool cancelled() const { return status == 126; }
};

using Runner = std::function<Result(const QString& script)>;

Result run(const QString& script);

// Tests swap the runner; an empty function restores the real one.
void setRunner(Runner runner);

} // namespace AdminRunner
