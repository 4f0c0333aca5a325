#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// An installed application, identified by its bundle path.
struct AppInfo
{
    QString url;      // the .app bundle
    QString name;     // the name shown to the user
    QString bundleID; // exactly as the bundle stores it
    QString version;  // short version string; empty when the bundle has none
    std::optional<qint64> size;         // bytes on disk, once measured
    std::optional<QDateTime> lastUsed;  // no source on this platform: stays absent

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};
