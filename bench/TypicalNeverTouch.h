#pragma once

// Benches run scans the way the app runs them: with a never-touch list of a few
// entries, which every scan consults. The user's own settings are left alone: the
// list lives in a temporary settings folder for the life of the process.

#include "platform/UserDefaults.h"
#include "removal/Exclusions.h"

#include <QDir>
#include <QTemporaryDir>

inline void useTypicalNeverTouchList()
{
    static QTemporaryDir settings;
    UserDefaults::useFolder(settings.path());
    const QString home = QDir::homePath();
    for (const QString& entry : {home + QStringLiteral("/Documents/Taxes"), home + QStringLiteral("/Projects/keep"),
                                 home + QStringLiteral("/.ssh"), QStringLiteral("/mnt/backup")})
        Exclusions::add(entry);
}
