#include "privacy/PrivacyScan.h"

#include "platform/PlatformWords.h"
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
    return {QStringLiteral("Looking at browser profiles\u2026"), QStringLiteral("Reading browser extensions\u2026"),
            RecentScan::folderText(), QStringLiteral("Listing saved Wi\u2011Fi networks\u2026"),
            QStringLiteral("Checking app permissions\u2026"),
            PlatformWords::scanningShellAndThumbnails()};
}

PrivacyFindings run(bool withPermissions, const Step& step, const Exclusions& exclusions, std::stop_token stop)
{
    const QStringList texts = stepTexts();
    PrivacyFindings found;
    step(texts[0]);
    found.browsers = BrowserScan::scan(exclusions, stop);
    step(texts[1]);
    found.extensions = ExtensionScan::scan(exclusions, stop);
    step(texts[2]);
    RecentScan::Result recent = RecentScan::scan(exclusions);
    found.recent = std::move(recent.files);
    found.recentReadable = recent.readable;
    if (stop.stop_requested())
        return found;
    step(texts[3]);
    found.wifi = WiFiScan::scan();
    step(texts[4]);
    if (withPermissions) {
        PermissionScan::Result permissions = PermissionScan::scan();
        found.permissions = std::move(permissions.groups);
        found.permissionsRecorded = permissions.recorded;
    }
    step(texts[5]);
    found.shellHistory = ShellHistoryScan::scan(exclusions);
    found.quickLookSize = ThumbnailCache::size();
    return found;
}

} // namespace PrivacyScan
