/*
 * Forwards the full-disk-access check, and opens the system settings panes for file access and for
 * login items through Desktop::openSettingsPane.
 */
#include "util/Permissions.h"

#include "platform/Desktop.h"
#include "platform/FullDiskAccess.h"

namespace Permissions {

bool hasFullDiskAccess()
{
    return FullDiskAccess::granted();
}

void openFullDiskAccessSettings()
{
    Desktop::openSettingsPane(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
}

void openLoginItemsSettings()
{
    Desktop::openSettingsPane(
        QStringLiteral("x-apple.systempreferences:com.apple.LoginItems-Settings.extension"));
}

} // namespace Permissions
