/*
 * Runs the privacy scan as one blocking call. Wi‑Fi and permission reading start first on
 * SideBySide helpers. The browser, extension and recent-item scans then run on the calling thread,
 * and the tool results are collected in step order, each step's text announced through `step`. A
 * stop request is passed to the tools through a ToolStop. Once stopped, the scan returns right
 * after the permissions wait, without reading shell history or the thumbnail cache size.
 */
#include "privacy/PrivacyScan.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/processes/SideBySide.h"
#include "privacy/BrowserScan.h"
#include "privacy/ExtensionScan.h"
#include "privacy/PermissionScan.h"
#include "privacy/RecentScan.h"
#include "privacy/ShellHistoryScan.h"
#include "privacy/ThumbnailCache.h"
#include "privacy/WiFiScan.h"

namespace PrivacyScan {

QStringList stepTexts()
{
    // The order must match the indices used in run: texts[0] through texts[5].
    return {QStringLiteral("Looking at browser profiles\u2026"), QStringLiteral("Reading browser extensions\u2026"),
            RecentScan::folderText(), QStringLiteral("Listing saved Wi\u2011Fi networks\u2026"),
            QStringLiteral("Checking app permissions\u2026"),
            PlatformWords::scanningShellAndThumbnails()};
}

PrivacyFindings run(bool withPermissions, const Step& step, const Exclusions& exclusions, std::stop_token stop,
                    QThreadPool* helpers)
{
    const QStringList texts = stepTexts();
    // The tools (NetworkManager, the permission databases, the portal's store) run
    // beside the file steps; each step's text shows while the scan waits for it. A
    // scan that is stopped ends its tools at once.
    const auto toolStop = std::make_shared<ToolStop>();
    // A std::stop_callback also fires at once if stop was already requested. It is destroyed when
    // run returns, so the tools are only stopped during the scan.
    const std::stop_callback stopTools(stop, [toolStop] { toolStop->request(); });
    const PrivacyTools::Runner run = PrivacyTools::stoppedBy(toolStop);
    PrivWiFi wifi;
    std::optional<PermissionScan::Result> permissions;
    SideBySide tools(helpers);
    // The tasks write to locals by reference. Both are waited on before any return, which keeps
    // those references valid.
    const int wifiRead = tools.start([&wifi, &run] { wifi = WiFiScan::scan(run); });
    const int permissionsRead = tools.start([&permissions, &run, withPermissions, helpers] {
        // Without `withPermissions`, the task does nothing, `permissions` stays empty and the
        // findings keep their defaults.
        if (withPermissions)
            permissions = PermissionScan::scan(run, helpers);
    });

    PrivacyFindings found;
    step(texts[0]);
    found.browsers = BrowserScan::scan(exclusions, stop);
    step(texts[1]);
    found.extensions = ExtensionScan::scan(exclusions, stop);
    step(texts[2]);
    RecentScan::Result recent = RecentScan::scan(exclusions);
    found.recent = std::move(recent.files);
    found.recentReadable = recent.readable;
    // After a stop, step texts are no longer announced, but both waits still happen.
    if (!stop.stop_requested())
        step(texts[3]);
    tools.wait(wifiRead);
    found.wifi = std::move(wifi);
    if (!stop.stop_requested())
        step(texts[4]);
    tools.wait(permissionsRead);
    if (permissions) {
        found.permissions = std::move(permissions->groups);
        found.permissionsRecorded = permissions->recorded;
        found.permissionFailures = std::move(permissions->failures);
    }
    // A stopped scan returns whatever was gathered up to here; shell history and quickLookSize
    // keep their defaults.
    if (stop.stop_requested())
        return found;
    step(texts[5]);
    found.shellHistory = ShellHistoryScan::scan(exclusions);
    found.quickLookSize = ThumbnailCache::size();
    return found;
}

} // namespace PrivacyScan
