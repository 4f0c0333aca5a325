#pragma once

#include "privacy/PrivBrowserReport.h"
#include "privacy/PrivExtension.h"
#include "privacy/PrivListFile.h"
#include "privacy/PrivTCCGroup.h"
#include "privacy/PrivWiFi.h"

#include <QList>
#include <QStringList>

#include <optional>

// Everything one privacy scan found.
struct PrivacyFindings
{
    QList<PrivBrowserReport> browsers;
    QList<PrivExtension> extensions;
    QList<PrivListFile> recent;
    bool recentReadable = true;
    PrivWiFi wifi;
    std::optional<QList<PrivTCCGroup>> permissions; // none: not read
    bool permissionsRecorded = true; // false: the system keeps no per-app permission records
    QStringList permissionFailures;  // a line for each source there that could not be read
    QList<PrivListFile> shellHistory;
    qint64 quickLookSize = 0;
};
