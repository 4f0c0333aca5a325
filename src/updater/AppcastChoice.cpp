#include "updater/AppcastParser.h"
#include "updater/VersionOrder.h"

#include <algorithm>

namespace AppcastParser {

namespace {

using Tokens = QList<VersionToken>;

// The version a release is ranked by: `version` when present (even empty), else
// `shortVersion`, else empty.
QString rankingKey(const AppcastItem& item)
{
    if (item.version)
        return *item.version;
    return item.shortVersion.value_or(QString());
}

// Its tokens, when it is a candidate at all: of no named channel, for this system,
// with a ranking key that is neither empty nor too long to read.
std::optional<Tokens> candidateKey(const AppcastItem& item)
{
    const bool noChannel = !item.channel || item.channel->isEmpty();
    const bool forThisSystem = !item.os || *item.os == u"macos";
    const QString key = rankingKey(item);
    if (!noChannel || !forThisSystem || key.isEmpty())
        return std::nullopt;
    return boundedVersionTokens(key);
}

// A system bound too long to read cannot be met.
bool suits(const AppcastItem& item, const Tokens& osVersion)
{
    if (item.minimumSystemVersion) {
        const std::optional<Tokens> minimum = boundedVersionTokens(*item.minimumSystemVersion);
        if (!minimum || compareVersions(*minimum, osVersion) > 0)
            return false;
    }
    if (item.maximumSystemVersion) {
        const std::optional<Tokens> maximum = boundedVersionTokens(*item.maximumSystemVersion);
        if (!maximum || compareVersions(*maximum, osVersion) < 0)
            return false;
    }
    return true;
}

// A version text too long to read counts as none.
std::optional<Tokens> readable(const std::optional<QString>& version)
{
    if (!version || version->isEmpty())
        return std::nullopt;
    return boundedVersionTokens(*version);
}

} // namespace

Choice newestCompatible(const QList<AppcastItem>& items, const QString& osVersion)
{
    struct Ranked
    {
        Tokens key;
        const AppcastItem* item;
    };
    std::vector<Ranked> candidates;
    for (const AppcastItem& item : items) {
        if (std::optional<Tokens> key = candidateKey(item))
            candidates.push_back({std::move(*key), &item});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Ranked& a, const Ranked& b) {
        return compareVersions(a.key, b.key) > 0;
    });
    const Tokens system = versionTokens(osVersion);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (suits(*candidates[i].item, system))
            return {*candidates[i].item, i > 0};
    }
    return {std::nullopt, !candidates.empty()};
}

bool isNewer(const AppcastItem& item, const QString& installedShort, const QString& installedBuild)
{
    const std::optional<Tokens> build = readable(installedBuild);
    if (item.version && build) {
        const std::optional<Tokens> version = boundedVersionTokens(*item.version);
        return version && compareVersions(*version, *build) > 0;
    }
    const std::optional<Tokens> remote = readable(item.shortVersion ? item.shortVersion : item.version);
    const std::optional<Tokens> installed = readable(installedShort);
    return remote && installed && compareVersions(*remote, *installed) > 0;
}

} // namespace AppcastParser
