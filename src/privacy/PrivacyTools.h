#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How the privacy scans and actions run the system's tools: the tool's absolute
// path (looked up under BRIMSTACK_SYSROOT) and an argument list, never a shell.
namespace PrivacyTools {

struct Output
{
    int status = -1; // its exit code; -1 when it could not be started or did not exit by itself
    QString text;    // standard output and error together; why it did not start
};

using Runner = std::function<Output(const QString& program, const QStringList& arguments)>;

// Runs the tool through the shared tool runner; blocking, any thread but the main one.
Output run(const QString& program, const QStringList& arguments);

// Whether the tool is there (under BRIMSTACK_SYSROOT first).
bool exists(const QString& program);

} // namespace PrivacyTools
