/*
 * Derived values of the tool states. The size totals add up the raw sizes of each list.
 * reclaimable returns the first docker row whose type contains the given text, ignoring case, or
 * "unknown". commandLine joins the executable's file name and the arguments with single spaces,
 * without quoting.
 */
#include "devtools/DevBrewState.h"
#include "devtools/DevCommand.h"
#include "devtools/DevDockerState.h"
#include "devtools/DevSimulatorState.h"

#include <QFileInfo>
#include <QLocale>

qint64 DevSimulatorState::unavailableSize() const
{
    qint64 total = 0;
    for (const Unavailable& simulator : unavailable)
        total += simulator.size;
    return total;
}

qint64 DevSimulatorState::runtimesSize() const
{
    qint64 total = 0;
    for (const DevRuntime& runtime : runtimes)
        total += runtime.size;
    return total;
}

QString DevDockerState::reclaimable(const QString& type) const
{
    for (const DevDockerRow& row : rows) {
        if (row.type.contains(type, Qt::CaseInsensitive))
            return row.reclaimable;
    }
    return QStringLiteral("unknown");
}

QString DevCommand::commandLine() const
{
    return (QStringList{QFileInfo(exe).fileName()} + args).join(u' ');
}
