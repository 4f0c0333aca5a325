#pragma once

#include <QString>
#include <QStringList>

namespace ProcessRunner {

struct Result
{
    int status = -1; // exit status; -1 when the tool could not be started
    QString output;  // stdout and stderr merged, UTF-8 with invalid bytes replaced
};

// Starts `path` exactly as given (no shell, no PATH search) with `args`, waits for it
// and returns everything it printed. No time-out.
Result run(const QString& path, const QStringList& args);

} // namespace ProcessRunner
