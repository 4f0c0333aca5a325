#pragma once

#include <QString>

#include <optional>

// One app allowed a privacy permission.
struct PrivTCCClient
{
    QString client; // as stored: an executable path or a bundle identifier
    QString name;
    std::optional<QString> appPath; // for its icon; none when no app was found
};
