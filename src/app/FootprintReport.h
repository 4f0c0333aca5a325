#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The "--footprint PATH" command-line report: an application's record, its
// footprint and its running processes as text.
namespace FootprintReport {

// The argument after the first "--footprint"; nothing when there is none or the
// switch comes last. Index 0 (the program) takes part like any other argument.
std::optional<QString> requestedPath(const QStringList& arguments);

// The report for the application at `path` (relative to the working folder), every
// line ending with a line feed.
QString text(const QString& path);

} // namespace FootprintReport
