#include "updater/AppcastParser.h"
#include "updater/VersionOrder.h"

#include <algorithm>

namespace AppcastParser {

namespace {

// The version a release is ranked by: `version` when present (even empty), else
// `shortVersion`, else empty.
QString rankingKey(const AppcastItem& item)
{
    if (item.version)
        return *item.version;
    return item.shortVersion.value_or(QString());
}

bool isCandidate(const AppcastItem& item)
{
    const bool noChannel = !item.channel || item.channel->isEmpty();
    const bool forThisSystem = !item.os || *item.os == u"macos";
    return noChannel && forThisSystem && !rankingKey(item).isEmpty();
}

bool suits(const AppcastItem& item, const QString& osVersion)
{
    if (item.minimumSystemVersion && compareVersions(*item.minimumSystemVersion, osVersion) > 0)
        return false;
    if (item.maximumSystemVersion && compareVersions(*item.maximumSystemVersion, osVersion) < 0)
        return false;
    return true;
}

} // namespace

Choice newestCompatible(const QList<AppcastItem>& items, const QString& osVersion)
{
    struct Ranked
    {
        QList<VersionToken> key;
        const AppcastItem* item;
    };
    std::vector<Ranked> candidates;
    for (const AppcastItem& item : items) {
        if (isCandidate(item))
            candidates.push_back({versionTokens(rankingKey(item)), &item});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Ranked& a, const Ranked& b) {
        return compareVersions(a.key, b.key) > 0;
    });
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (suits(*candidates[i].item, osVersion))
            return {*candidates[i].item, i > 0};
    }
    return {std::nullopt, !candidates.empty()};
}

bool isNewer(const AppcastItem& item, const QString& installedShort, const QString& installedBuild)
{
    if (item.version && !installedBuild.isEmpty())
        return compareVersions(*item.version, installedBuild) > 0;
    const std::optional<QString> remote = item.shortVersion ? item.shortVersion : item.version;
    if (!remote || installedShort.isEmpty())
        return false;
    return compareVersions(*remote, installedShort) > 0;
}

} // namespace AppcastParser
