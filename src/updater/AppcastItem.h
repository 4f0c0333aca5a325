#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One release read from an update feed; a field stays absent until the feed gives it.
struct AppcastItem
{
    std::optional<QString> title;
    std::optional<QString> version;      // build-style, compared with a build number
    std::optional<QString> shortVersion; // shown to people, compared with the marketing version
    std::optional<QUrl> releaseNotesLink;
    std::optional<QUrl> link;
    std::optional<QUrl> downloadURL;
    // The release date as the feed wrote it; read on demand by pubDate(), since most
    // of a long feed's dates are never shown.
    std::optional<QString> pubDateText;
    std::optional<QString> minimumSystemVersion;
    std::optional<QString> maximumSystemVersion;
    std::optional<QString> channel;
    std::optional<QString> os;

    // The release date, or nothing when the feed gave none or none that reads.
    std::optional<QDateTime> pubDate() const;

    friend bool operator==(const AppcastItem&, const AppcastItem&) = default;
};
