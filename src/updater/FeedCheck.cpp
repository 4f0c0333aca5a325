/*
 * Turns each app's Sparkle feed into an update status. checkAllThrough queues one evaluate per
 * feed app on a BoundedRunner, then blocks in a local QEventLoop until the runner goes idle or the
 * cancel check fires. evaluate fetches the feed and retries once over https when an http fetch
 * gives no answer, and answered and statusFrom turn a result into a Status. describe gives the
 * one-line message for a failed download. The downloader, loop and runner live on
 * checkAllThrough's stack and are captured by reference, so they exist only while the loop runs.
 */
#include "updater/FeedCheck.h"

#include "platform/desktop/PlatformWords.h"
#include "updater/AppcastParser.h"
#include "updater/BoundedRunner.h"

#include <QEventLoop>
#include <QTimer>

namespace FeedCheck {

namespace {

const QString kUnreadable = QStringLiteral("Update feed couldn't be read");

// Checks run in order: an unparsable feed and an empty feed are errors, then the newest compatible
// release is sought. With none found, or none newer than the installed version, the app is up to
// date; a note is added only when releases were skipped for the OS, and it differs between the two
// cases.
UpdaterApp::Status statusFrom(const QByteArray& body, const UpdaterApp& app, const QString& osVersion)
{
    const std::optional<QList<AppcastItem>> items = AppcastParser::parse(body);
    if (!items)
        return UpdaterApp::Status::error(kUnreadable);
    if (items->isEmpty())
        return UpdaterApp::Status::error(QStringLiteral("Update feed lists no releases"));
    const AppcastParser::Choice choice = AppcastParser::newestCompatible(*items, osVersion);
    if (!choice.item) {
        return UpdaterApp::Status::upToDate(
            choice.skippedForOS ? std::optional(PlatformWords::needsOtherSystem())
                                : std::nullopt);
    }
    if (AppcastParser::isNewer(*choice.item, app.shortVersion, app.build))
        return UpdaterApp::Status::update(*choice.item);
    return UpdaterApp::Status::upToDate(
        choice.skippedForOS ? std::optional(PlatformWords::needsNewerSystem()) : std::nullopt);
}

// The status once a download has answered; nothing when it failed and may be retried.
std::optional<UpdaterApp::Status> answered(const FetchResult& result, const UpdaterApp& app,
                                           const QString& osVersion)
{
    // Only body and tooLarge count as answers; httpError, timedOut and transport return nothing,
    // which lets evaluate retry.
    if (result.kind == FetchResult::Kind::body)
        return statusFrom(result.body, app, osVersion);
    // A body past the cap was an answer: it is unreadable, and asking again over
    // https would only fetch it again.
    if (result.kind == FetchResult::Kind::tooLarge)
        return UpdaterApp::Status::error(kUnreadable);
    return std::nullopt;
}

std::optional<QUrl> httpsForm(const QUrl& feed)
{
    if (feed.scheme().compare(u"http", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QUrl secure = feed;
    secure.setScheme(QStringLiteral("https"));
    return secure.isValid() ? std::optional(secure) : std::nullopt;
}

} // namespace

// The first switch gives fixed texts by kind. Only transport falls through to the second switch on
// the QNetworkReply error. body and tooLarge still get a text, though answered never treats them
// as failures.
QString describe(const FetchResult& failure, bool offline)
{
    switch (failure.kind) {
    case FetchResult::Kind::httpError:
        return QStringLiteral("Update feed returned HTTP %1").arg(failure.httpStatus);
    case FetchResult::Kind::timedOut:
        return QStringLiteral("Update feed timed out");
    case FetchResult::Kind::transport:
        break;
    case FetchResult::Kind::body:
    case FetchResult::Kind::tooLarge:
        return QStringLiteral("Update feed unreachable");
    }
    // The offline flag matters only where the error is ambiguous. Session and temporary failures
    // always read as offline. For other unlisted errors while online, the numeric code is
    // appended, e.g. "Update feed unreachable (99)".
    switch (failure.error) {
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("You're offline");
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
        return offline ? QStringLiteral("You're offline") : QStringLiteral("Update feed unreachable");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Update feed connection isn't secure");
    default:
        return offline ? QStringLiteral("You're offline")
                       : QStringLiteral("Update feed unreachable (%1)").arg(int(failure.error));
    }
}

void evaluate(const UpdaterApp& app, const QUrl& feed, FeedDownloader& network,
              const Session& session, std::function<void(const UpdaterApp::Status&)> done)
{
    // The callback runs later, so app, feed, session and done are copied. network is taken by
    // reference and must outlive the fetch.
    network.fetch(feed, session.limits, [app, feed, &network, session, done](const FetchResult& first) {
        if (std::optional<UpdaterApp::Status> status = answered(first, app, session.osVersion))
            return done(*status);
        const std::optional<QUrl> secure = httpsForm(feed);
        if (!secure)
            return done(UpdaterApp::Status::error(describe(first, session.offline)));
        // One retry over https; when it fails too, the first failure is the one told.
        network.fetch(*secure, session.limits, [app, first, session, done](const FetchResult& second) {
            const std::optional<UpdaterApp::Status> status = answered(second, app, session.osVersion);
            done(status ? *status : UpdaterApp::Status::error(describe(first, session.offline)));
        });
    });
}

void checkAll(const QList<UpdaterApp>& apps, const Session& session, const ResultHandler& onResult,
              const std::function<bool()>& cancelled)
{
    checkAllThrough(NetworkModule::functions(), apps, session, onResult, cancelled);
}

void checkAllThrough(const NetworkModule::Functions* module, const QList<UpdaterApp>& apps, const Session& session,
                     const ResultHandler& onResult, const std::function<bool()>& cancelled)
{
    // Without a module, only feed apps get an error result; other apps get no result, and no loop
    // is run.
    if (!module) {
        for (const UpdaterApp& app : apps) {
            if (app.source.kind == UpdaterApp::Source::Kind::sparkle)
                onResult(app.url, UpdaterApp::Status::error(NetworkModule::unavailableMessage()));
        }
        return;
    }
    FeedDownloader network(*module);
    QEventLoop loop;
    // At most session.inFlight evaluations run at once. The idle callback quits the loop once
    // every queued task has called its finished.
    BoundedRunner runner(session.inFlight);
    runner.setOnIdle([&loop] { loop.quit(); });
    for (const UpdaterApp& app : apps) {
        if (app.source.kind != UpdaterApp::Source::Kind::sparkle)
            continue;
        // Each task copies its app and refers to network, session and onResult on this stack.
        // finished is called after onResult, so the runner can start the next feed.
        runner.add([&, app](BoundedRunner::Finished finished) {
            evaluate(app, app.source.feed, network, session, [&, url = app.url, finished](const UpdaterApp::Status& status) {
                onResult(url, status);
                finished();
            });
        });
    }
    // When no feed app was queued, the runner is already idle and there is nothing to wait for.
    if (runner.isIdle())
        return;
    QTimer watch;
    // The cancel check is polled every 100 ms, and only when one is given. Quitting leaves the
    // remaining results unreported.
    if (cancelled) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (cancelled())
                loop.quit();
        });
        watch.start(100);
    }
    loop.exec();
}

} // namespace FeedCheck
