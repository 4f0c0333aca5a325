#pragma once

#include "privacy/PrivTCCGroup.h"
#include "privacy/PrivacyTools.h"

#include <QList>
#include <QString>
#include <QStringList>

class QThreadPool;

// Which apps hold each of ten privacy permissions, read (never changed) from the
// permission databases with sqlite3 and, on Linux, from the desktop portal's
// permission store with `flatpak permissions`: its camera and microphone entries
// (table "devices") and its screenshot entries are the Camera, Microphone and
// Screen Recording groups; its other tables have no group. Blocking; any thread
// but the main one.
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

struct Result
{
    QList<PrivTCCGroup> groups; // exactly ten, in the order of services()
    bool recorded = false;      // a database or the portal's store could be read
    // One line for each source that is there but gave no readable answer: "The
    // permission store can't be read: flatpak failed (exit 1)."
    QStringList failures;
};

// The databases that exist and the store (where flatpak is installed) are read
// side by side, on threads of `helpers` (one after the other without).
Result scan(const PrivacyTools::Runner& run = PrivacyTools::runner(), QThreadPool* helpers = nullptr);

} // namespace PermissionScan
