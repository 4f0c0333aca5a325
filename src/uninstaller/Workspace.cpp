/*
 * Maps running processes to the application bundles they come from. outermostBundle cuts an
 * executable path at its first ".app" folder. runningApps tags each of one user's processes with
 * that bundle and the identifier in the bundle's Info.plist. `of` then keeps the entries that
 * match one application, either by its identifier or by its path.
 */
#include "uninstaller/Workspace.h"

#include "platform/files/StandardPath.h"
#include "platform/formats/PropertyList.h"

#include <QHash>

namespace Workspace {

QString outermostBundle(const QString& executable)
{
    const QString path = standardizedPath(executable);
    const QStringList parts = path.split(u'/');
    // The last part is the executable itself, never a bundle of its own.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        // The length test rejects a folder named just ".app".
        if (parts[i].size() > 4 && parts[i].endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            return parts.first(i + 1).join(u'/');
    }
    return {};
}

QList<RunningApp> runningApps(const QList<ProcessList::Process>& table, const QString& user)
{
    // Many processes share one bundle, so each Info.plist is read only the first time its bundle
    // appears.
    QHash<QString, QString> identifiers; // bundle path → identifier, read once each
    QList<RunningApp> apps;
    for (const ProcessList::Process& process : table) {
        if (process.user != user)
            continue;
        const QString bundle = outermostBundle(process.path);
        if (bundle.isEmpty())
            continue;
        auto known = identifiers.constFind(bundle);
        if (known == identifiers.constEnd()) {
            const QVariantMap info = PropertyList::readDictionary(bundle + QStringLiteral("/Contents/Info.plist"));
            const QVariant id = info.value(QStringLiteral("CFBundleIdentifier"));
            // A missing or non-text identifier is cached as empty, so that bundle's plist is not
            // read again.
            known = identifiers.insert(bundle, id.typeId() == QMetaType::QString ? id.toString() : QString());
        }
        apps.append({{process.pid, process.user, process.path, process.startTicks}, bundle, *known});
    }
    return apps;
}

QList<RunningApp> of(const QList<RunningApp>& apps, const QString& appPath, const QString& bundleID)
{
    const QString app = standardizedPath(appPath);
    QList<RunningApp> found;
    for (const RunningApp& running : apps) {
        // An empty identifier matches only by path, so two applications that both lack an
        // identifier are never paired through it.
        if ((!bundleID.isEmpty() && running.bundleID == bundleID) || isPathWithin(running.bundlePath, app))
            found.append(running);
    }
    return found;
}

} // namespace Workspace
