#pragma once

#include "uninstaller/AppInfo.h"

#include <QSet>
#include <QString>

// What an application's leftovers are matched by, in lower case. A bundle's
// identifier is its own. An AppImage's comes from the name of the desktop file
// inside it, which is the packager's choice: only a reverse-DNS name of at least
// three parts ("org.kde.krita") is taken as an identifier, which also claims what
// starts with it; anything shorter ("vim", "org") is one more name. The program its
// entry runs is the packager's choice as well, and may be another application's
// ("chromium"): what only it matches is offered, never pre-ticked. Reads the
// AppImage; any thread.
struct AppNames
{
    QString identifier; // empty when there is none to claim by
    QSet<QString> names;
    QString program; // an AppImage's program, when it is none of `names`

    static AppNames of(const AppInfo& app);

    // Whether `identifier` is a reverse-DNS name of at least three non-empty parts.
    static bool isReverseDns(const QString& identifier);
};
