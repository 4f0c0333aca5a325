#include "FuzzInput.h"

#include "hardware/BatteryReport.h"
#include "hardware/DeviceReport.h"
#include "hardware/DiskReport.h"
#include "hardware/MacProfile.h"
#include "hardware/SpeedReport.h"
#include "privacy/PermissionScan.h"
#include "privacy/WiFiScan.h"
#include "performance/Performance.h"

// Any bytes, as the output of every tool whose output is read through a runner:
// system_profiler (machine, devices), diskutil and ioreg (property lists), the NVMe
// log, networkQuality, networksetup and nmcli, sqlite3's JSON of the permission
// databases; and as an executable path named by the process list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    MacProfile::apply(MacInfo{}, text);
    if (const std::optional<QJsonObject> profile = DeviceReport::profileOf(text))
        DeviceReport::parseDevices(*profile);
    DiskReport::parseDiskUtility(bytes);
    StorageHealth health;
    DiskReport::applyNvme(health, text, QStringLiteral("disk0s2"));
    BatteryReport::parseBattery(bytes);
    SpeedReport::parse(text);
    const PrivacyTools::Runner answer = [&](const QString&, const QStringList&) {
        return PrivacyTools::Output{0, text};
    };
    WiFiScan::fromNetworksetup(answer);
    WiFiScan::fromNetworkManager(answer);
    PermissionScan::scan(answer);
    Performance::displayName(text);
    return 0;
}
