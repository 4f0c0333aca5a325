#pragma once

#include "platform/processes/ToolEnd.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Runs the developer command-line tools (xcode-select, xcrun, brew, docker) with a
// fixed search path, a quiet environment and a time-out, and finds them on disk.
// Every run blocks its thread: never the main thread.
namespace DevProc {

struct Result
{
    int status = -1;  // exit status, or the signal that ended it; -1 when it never started
    QString output;   // standard output and error as written; the launch error when it never started
    bool timedOut = false;
    // Set when it gave no answer of its own: not started, ended at its time-out or
    // output cap, or by a signal (whose number `status` then holds).
    std::optional<ToolEnd> ended = std::nullopt;

    bool problem() const { return status != 0 || timedOut || ended; }
};

// The PATH the tools get: Homebrew's and the system's folders, then Docker's.
QString searchPath();
QProcessEnvironment environment();

// Runs `exe` (a full path, no search) with `args`; after `timeoutSeconds` it is
// stopped (then killed), and its output ends with a note saying so.
Result run(const QString& exe, const QStringList& args, double timeoutSeconds);

// The note a timed-out run's output ends with.
QString timeoutNote(double timeoutSeconds);

// The first candidate (through the tests' system root) that is an executable file.
std::optional<QString> firstExecutable(const QStringList& candidates);

// Where docker is: the Mac's places, then Debian's /usr/bin/docker.
std::optional<QString> dockerPath();
// Where brew is (also Homebrew's Linux home).
std::optional<QString> brewPath();
// xcrun, where the simulator tools are run from.
QString xcrunPath();

// Whether the selected developer folder holds simctl.
bool hasXcode();

} // namespace DevProc
