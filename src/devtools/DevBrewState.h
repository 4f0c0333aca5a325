#pragma once

#include "devtools/DevToolStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

// What Homebrew's clean-up dry run says it would remove.
struct DevBrewState
{
    DevToolStatus status;
    QString path; // the brew found; empty when none
    QStringList lines;
    std::optional<QString> total; // the space it would free, as brew wrote it

    friend bool operator==(const DevBrewState&, const DevBrewState&) = default;
};
