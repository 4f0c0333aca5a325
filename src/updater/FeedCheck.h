#pragma once

#include "updater/FeedFetch.h"
#include "updater/UpdaterApp.h"

#include <QList>
#include <QString>

#include <functional>

// Asking update feeds whether a newer release exists.
namespace FeedCheck {

// The settings of one whole check.
struct Session
{
    QString osVersion;    // "14.0.0"
    bool offline = false; // the system said it had no network when the check began
    FeedLimits limits;
    int inFlight = 8; // feeds downloaded at once
};

// The status of `app` from its feed: downloaded (an http feed that fails is tried
// once more over https), read and judged against the installed version. `done` is
// called once, later, from the event loop of the calling thread.
void evaluate(const UpdaterApp& app, const QUrl& feed, FeedDownloader& network,
              const Session& session, std::function<void(const UpdaterApp::Status&)> done);

// The one-line message for a download that failed.
QString describe(const FetchResult& failure, bool offline);

// Evaluates the feed of every app whose source is a feed, `session.inFlight` at a
// time, and hands each status over as it comes (app's url, status), in the order
// the feeds answer. Blocking: runs an event loop of its own on the calling thread.
// Returns early, without further results, once `cancelled` says so (looked at ten
// times a second). Downloads through the network module, loaded on first use.
using ResultHandler = std::function<void(const QString& url, const UpdaterApp::Status& status)>;
void checkAll(const QList<UpdaterApp>& apps, const Session& session, const ResultHandler& onResult,
              const std::function<bool()>& cancelled = {});

// checkAll through `module`, the network module's functions; null when it could not be
// loaded, and then every feed's status is an error that says so.
void checkAllThrough(const NetworkModule::Functions* module, const QList<UpdaterApp>& apps, const Session& session,
                     const ResultHandler& onResult, const std::function<bool()>& cancelled = {});

} // namespace FeedCheck
