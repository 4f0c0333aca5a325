/*
 * The full-disk-access check and openers for two settings panes.
 */
#pragma once

namespace Permissions {

bool hasFullDiskAccess();
void openFullDiskAccessSettings();
void openLoginItemsSettings();

} // namespace Permissions
