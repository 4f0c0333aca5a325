/*
 * Derives the shown installed version and whether the app's feed gave an answer.
 */
#include "updater/UpdaterApp.h"

// Examples as (short version, build): ("", "") gives "—", ("", "77") gives "77", ("2.4", "2.4")
// gives "2.4", and ("2.4", "2410") gives "2.4 (2410)".
QString UpdaterApp::installedText() const
{
    if (shortVersion.isEmpty())
        return build.isEmpty() ? QStringLiteral("—") : build;
    if (build.isEmpty() || build == shortVersion)
        return shortVersion;
    return shortVersion + QStringLiteral(" (") + build + u')';
}

bool UpdaterApp::feedAnswered() const
{
    // Only sparkle apps can qualify, and only with update or upToDate; error, pending and noFeed
    // do not count.
    return source.kind == Source::Kind::sparkle
           && (status.kind == Status::Kind::update || status.kind == Status::Kind::upToDate);
}
