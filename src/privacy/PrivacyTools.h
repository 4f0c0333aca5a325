#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How the privacy scans and actions run the system's tools: the tool's absolute
// path (looked up under BRIMSTACK_SYSROOT) and an argument list, never a shell.
namespace PrivacyTools {

struct Output
{
    int status = -1; // -1 when the tool could not be started
    QString text;    // standard output and error together; why it did not start
};

using Runner = std::function<Output(const QString& program, const QStringList& arguments)>;

// Runs the tool through the shared tool runner; blocking, any thread but the main one.
Output run(const QString& program, const QStringList& arguments);

// Whether the tool is there (under BRIMSTACK_SYSROOT first).
bool exists(const QString& program);

} // namespace PrivacyTools
