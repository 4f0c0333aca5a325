#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

// An installed application, identified by its bundle path (or its AppImage's).
struct AppInfo
{
    QString url;      // the .app bundle
    QString name;     // the name shown to the user
    QString bundleID; // exactly as the bundle stores it
    QString version;  // short version string; empty when the bundle has none
    std::optional<qint64> size;         // bytes on disk, once measured
    std::optional<QDateTime> lastUsed;  // no source on this platform: stays absent
    QImage icon {}; // an AppImage's own icon; null for a bundle, shown by its file icon

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};
