/*
 * Builds the text of the command-line footprint report. requestedPath takes the path from the
 * arguments. text reads the path's application record, then adds one line for each footprint item
 * and each running process. A path that yields no record gives a single line saying so.
 */
#include "app/FootprintReport.h"

#include "platform/files/FileStatus.h"
#include "platform/files/StandardPath.h"
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerScan.h"
#include "util/Text.h"

#include <QFileInfo>

namespace FootprintReport {

namespace {

// The kind's label, with ", password" for the kinds that need it.
QString kindLabel(Footprint::Kind kind)
{
    return Footprint::label(kind)
           + (Footprint::needsPassword(kind) ? QStringLiteral(", password") : QString());
}

bool isWritableByUser(const QString& path)
{
    return FileStatus::isWritable(path);
}

} // namespace

std::optional<QString> requestedPath(const QStringList& arguments)
{
    // Only the first switch counts: for {"brimstack", "--footprint"}, at is 1, which is the last
    // index, so nothing is returned.
    const qsizetype at = arguments.indexOf(QStringLiteral("--footprint"));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

QString text(const QString& path)
{
    // An empty path stands for the working folder.
    const QString url = standardizedPath(path.isEmpty() ? QStringLiteral(".") : path);
    const std::optional<AppInfo> app = UninstallerScan::info(url);
    if (!app)
        return QStringLiteral("Not an app or skipped: ") + url + u'\n';

    // The first line joins the name and bundle ID with a space and then tells whether the path is
    // writable.
    QString report = QStringLiteral("App: ") + joinKnown({app->name, app->bundleID}, QStringLiteral(" "))
                     + QStringLiteral(" writable=")
                     + (isWritableByUser(url) ? QStringLiteral("true") : QStringLiteral("false"))
                     + u'\n';
    for (const Footprint& item : UninstallerScan::findFootprint(*app))
        report += QStringLiteral("  [") + kindLabel(item.kind) + QStringLiteral("] ") + item.url
                  + u' ' + formatBytes(item.size) + u'\n';
    // Each process line gives the process ID, the user and only the file name of the executable.
    for (const RunningProcess& process : UninstallerScan::findProcesses(url))
        report += QStringLiteral("  process ") + QString::number(process.pid) + u' ' + process.user
                  + u' ' + QFileInfo(process.path).fileName() + u'\n';
    return report;
}

} // namespace FootprintReport
