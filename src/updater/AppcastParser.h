#pragma once

#include "updater/AppcastItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading update feeds (Sparkle appcasts) and choosing the release to offer. Pure
// functions, safe to call from any thread at once.
namespace AppcastParser {

// The releases of a feed, in document order. A document that breaks off keeps the
// items completed before the break; nothing when not even one was. Reading breaks
// off the same way at a 20,001st item or a 65th level of elements. Element names
// are matched as written, prefix included ("sparkle:version"). A document with a
// DTD is refused (no entity of its can then be expanded).
std::optional<QList<AppcastItem>> parse(const QByteArray& feed);

// A feed date in one of the eleven patterns feeds use, or an ISO 8601 date and time.
std::optional<QDateTime> parseDate(const QString& text);

struct Choice
{
    std::optional<AppcastItem> item; // the release to offer
    // A better-ranked release needs another system (without an item: whether there
    // was any candidate at all).
    bool skippedForOS = false;
};

// The newest release of no named channel, for this system ("macos" or none), that
// the system version `osVersion` ("14.5.0") suits.
Choice newestCompatible(const QList<AppcastItem>& items, const QString& osVersion);

// Whether the release is newer than the installed copy: by build number when both
// have one, else by the versions shown to people. Equal is never newer.
bool isNewer(const AppcastItem& item, const QString& installedShort, const QString& installedBuild);

} // namespace AppcastParser
