#pragma once

#include "updater/AppcastItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// One installed application of the update check: how it is updated and what the
// check found. Identified by its bundle path (or its AppImage's).
struct UpdaterApp
{
    struct Source
    {
        enum class Kind { sparkle, appStore, none };
        Kind kind = Kind::none;
        QUrl feed; // sparkle only

        static Source sparkle(const QUrl& feed) { return {Kind::sparkle, feed}; }
        static Source appStore() { return {Kind::appStore, {}}; }
        static Source none() { return {}; }
        friend bool operator==(const Source&, const Source&) = default;
    };

    struct Status
    {
        enum class Kind { update, upToDate, error, pending, noFeed };
        Kind kind = Kind::pending;
        std::optional<AppcastItem> item; // update: the release to offer
        std::optional<QString> note;     // upToDate: why nothing newer is offered
        QString message;                 // error: one line

        static Status update(const AppcastItem& item) { return {Kind::update, item, {}, {}}; }
        static Status upToDate(std::optional<QString> note = {}) { return {Kind::upToDate, {}, std::move(note), {}}; }
        static Status error(const QString& message) { return {Kind::error, {}, {}, message}; }
        static Status pending() { return {}; }
        static Status noFeed() { return {Kind::noFeed, {}, {}, {}}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    QString url;          // the bundle as listed in its folder
    QString name;
    QString bundleID;
    QString shortVersion; // empty when the bundle has none
    QString build;        // empty when the bundle has none
    Source source;
    std::optional<QDateTime> lastUsed;
    Status status;
    std::optional<QString> caskToken; // the Homebrew cask it belongs to
    QImage icon {}; // an AppImage's own icon; null for a bundle

    const QString& id() const { return url; }

    // The installed version as shown: "2.4 (2410)", "2.4", "77" or "—".
    QString installedText() const;

    // Its update feed answered: the one way the check learns whether an app is up to
    // date (an App Store app is shown up to date unasked, an AppImage has no feed).
    bool feedAnswered() const;

    friend bool operator==(const UpdaterApp&, const UpdaterApp&) = default;
};
