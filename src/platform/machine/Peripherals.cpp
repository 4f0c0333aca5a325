/*
 * Lists USB and Thunderbolt devices by walking a bus folder below a root and reading a name file
 * and a maker file for each entry. devicesIn does the walk; usb and thunderbolt only choose the
 * folder, the two file names and which entries to skip.
 */
#include "platform/machine/Peripherals.h"

#include "platform/machine/SysFiles.h"

#include <QRegularExpression>

namespace Peripherals {

namespace {

QList<Device> devicesIn(const QString& root, const QString& folder, const QString& nameFile,
                        const QString& makerFile, const std::function<bool(const QString&)>& skip)
{
    QList<Device> devices;
    for (const QString& entry : SysFiles::entries(root, folder)) {
        if (skip(entry))
            continue;
        const QString base = folder + u'/' + entry + u'/';
        const std::optional<QString> name = SysFiles::text(root, base + nameFile);
        // An entry without a readable name file is left out; a missing maker file only leaves the
        // maker absent.
        if (name)
            devices.append({*name, SysFiles::text(root, base + makerFile)});
    }
    return devices;
}

} // namespace

QList<Device> usb(const QString& root)
{
    // An entry such as "1-1:1.0" is a device's interface and "usb1" is a root hub, so both are
    // skipped; "1-1" is kept.
    static const QRegularExpression rootHub(QStringLiteral("^usb[0-9]+$"));
    return devicesIn(root, QStringLiteral("sys/bus/usb/devices"), QStringLiteral("product"),
                     QStringLiteral("manufacturer"),
                     [](const QString& entry) { return entry.contains(u':') || rootHub.match(entry).hasMatch(); });
}

QList<Device> thunderbolt(const QString& root)
{
    // "domain0" and host routers such as "0-0" are skipped, while "0-1" is kept.
    static const QRegularExpression domainOrHost(QStringLiteral("^(domain[0-9]+|[0-9]+-0)$"));
    return devicesIn(root, QStringLiteral("sys/bus/thunderbolt/devices"), QStringLiteral("device_name"),
                     QStringLiteral("vendor_name"),
                     [](const QString& entry) { return domainOrHost.match(entry).hasMatch(); });
}

} // namespace Peripherals
