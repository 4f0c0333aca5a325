#pragma once

// Benches run scans the way the app runs them: with a never-touch list of a few
// entries, which every scan consults. The user's own settings are left alone: the
// list lives in a temporary settings folder for the life of the process, in memory
// (/dev/shm) where there is one: written there, it costs no synchronous writes to
// the disk, which the app pays once when the user edits the list, not per scan.

#include "platform/desktop/UserDefaults.h"
#include "removal/Exclusions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

inline const Exclusions& typicalNeverTouchList()
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/brimstack-bench-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/brimstack-bench-XXXXXX"));
    static UserDefaults defaults(folder.path());
    static Exclusions exclusions(defaults);
    static const bool filled = [] {
        const QString home = QDir::homePath();
        for (const QString& entry : {home + QStringLiteral("/Documents/Taxes"), home + QStringLiteral("/Projects/keep"),
                                     home + QStringLiteral("/.ssh"), QStringLiteral("/mnt/backup")})
            exclusions.add(entry);
        return true;
    }();
    (void)filled;
    return exclusions;
}
