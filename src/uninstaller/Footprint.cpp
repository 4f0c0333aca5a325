/*
 * Maps each kind to its report label and its on-screen label, and marks the system kinds as
 * needing the administrator password. The two agent kinds share one label.
 */
#include "uninstaller/Footprint.h"

#include "platform/desktop/PlatformWords.h"

QString Footprint::label(Kind kind)
{
    switch (kind) {
    case Kind::userFile:
        return QStringLiteral("Your Library");
    case Kind::systemFile:
        return QStringLiteral("System");
    case Kind::daemon:
        return QStringLiteral("Background service");
    case Kind::systemAgent:
    case Kind::userAgent:
        return QStringLiteral("Login agent");
    }
    // Reached only for a value outside the enum; it yields an empty label.
    return {};
}

QString Footprint::shownLabel(Kind kind)
{
    return kind == Kind::userFile ? PlatformWords::yourAppData() : label(kind);
}

bool Footprint::needsPassword(Kind kind)
{
    return kind == Kind::systemFile || kind == Kind::daemon || kind == Kind::systemAgent;
}
