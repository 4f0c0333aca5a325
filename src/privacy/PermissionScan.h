#pragma once

#include "privacy/PrivTCCGroup.h"
#include "privacy/PrivacyTools.h"

#include <QList>
#include <QString>

// Which apps hold each of ten privacy permissions, read from the permission
// databases with sqlite3 (read-only). Blocking; any thread but the main one.
namespace PermissionScan {

struct Service
{
    QString service;
    QString title;
    QString icon;
    QString pane;
};

// The ten services, in display order.
const QList<Service>& services();

// The two databases, the user's first.
QStringList databases();

// Exactly ten groups, in the order of services(), each with its allowed apps.
QList<PrivTCCGroup> scan(const PrivacyTools::Runner& run = PrivacyTools::run);

} // namespace PermissionScan
