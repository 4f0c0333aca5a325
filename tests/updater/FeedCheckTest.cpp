/*
 * Checks each app's update feed over HTTP through FeedCheck. LoopbackServer and EndlessServer
 * serve appcast XML built by appcast and itemXml. checkOne runs checkAll for one app and keeps the
 * status it reports, and Session carries the system version, the offline flag and the limits on
 * time and body size. The tests cover the statuses of a feed that was read, HTTP and transport
 * failures, the https retry of a failed http feed, redirects, the size and time caps, memory use
 * with bodies that never end, the window of eight feeds at once, cancelling, and a missing network
 * module.
 */
#include "updater/FeedCheck.h"

#include "support/EndlessServer.h"
#include "support/LoopbackServer.h"
#include "support/QtPrinters.h"
#include "support/Sanitizers.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>

#include <list>

namespace {

using namespace std::chrono_literals;
using Status = UpdaterApp::Status;
using Response = LoopbackServer::Response;

// Wraps the item XML in an RSS channel that declares the sparkle namespace, which the item
// elements use.
QByteArray appcast(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Feed</title>" + items + "</channel></rss>";
}

// One release with the version in both its title and its enclosure's sparkle:version;
// minimumSystem, when given, adds a minimum system version element.
QByteArray itemXml(const char* version, const char* minimumSystem = nullptr)
{
    QByteArray item = "<item><title>Version " + QByteArray(version) + "</title>";
    if (minimumSystem)
        item += "<sparkle:minimumSystemVersion>" + QByteArray(minimumSystem) + "</sparkle:minimumSystemVersion>";
    return item + "<enclosure url=\"https://example.com/app.zip\" sparkle:version=\"" + version + "\"/></item>";
}

// The build defaults to 2.0, so a feed item 2.1 is an update and 2.0 is not.
UpdaterApp appWithFeed(const QUrl& feed, const char* build = "2.0")
{
    UpdaterApp app;
    app.url = QStringLiteral("/Applications/App.app");
    app.name = QStringLiteral("App");
    app.build = QString::fromLatin1(build);
    app.source = UpdaterApp::Source::sparkle(feed);
    return app;
}

// Limits that a feed answering at once meets on any machine, however busy; the tests
// of the limits themselves set their own.
FeedCheck::Session quickSession()
{
    FeedCheck::Session session;
    // Items' minimum system versions are compared with this 14.0.0; the 15.0 used below is above
    // it.
    session.osVersion = QStringLiteral("14.0.0");
    session.limits.idleTimeout = 30s;
    session.limits.attemptTimeout = 30s;
    return session;
}

// The status is read right after checkAll returns, so its callback has to have run by then; with
// no result, pending is returned, which no expected status here equals.
Status checkOne(const UpdaterApp& app, const FeedCheck::Session& session = quickSession())
{
    std::optional<Status> status;
    FeedCheck::checkAll({app}, session, [&](const QString& url, const Status& result) {
        EXPECT_EQ(url, app.url);
        status = result;
    });
    return status.value_or(Status::pending());
}

// A port nothing listens on.
QUrl closedPort(const QString& path)
{
    // Port 0 lets the system choose a free port, and closing at once leaves nothing listening on
    // it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

class FeedCheckTest : public ::testing::Test
{
protected:
    // Serves response at /feed.xml on this fixture's server and checks an app with that feed and
    // the given build.
    Status statusServing(const Response& response, const char* build = "2.0")
    {
        server.serve(QStringLiteral("/feed.xml"), response);
        return checkOne(appWithFeed(server.url(QStringLiteral("/feed.xml")), build));
    }

    LoopbackServer server;
};

TEST_F(FeedCheckTest, NewerReleaseIsAnUpdate)
{
    const Status status = statusServing({200, appcast(itemXml("2.1") + itemXml("2.0"))});
    ASSERT_EQ(status.kind, Status::Kind::update);
    EXPECT_EQ(status.item->version, QStringLiteral("2.1"));
    // Also checks the user agent header the request carried.
    EXPECT_EQ(server.lastUserAgent(), QByteArrayLiteral("Brimstack/1.0 Sparkle/2"));
}

TEST_F(FeedCheckTest, StatusesOfAFeedThatWasRead)
{
    struct Case
    {
        QByteArray body;
        Status status;
    };
    // With 14.0.0 as the system, an item newer than build 2.0 that needs 15.0 is no update:
    // alongside the runnable 2.0 the note says a newer system is needed, and with only 3.0 and
    // 2.5, both needing 15.0, it says a different one.
    const Case cases[] = {
        {appcast(itemXml("2.0")), Status::upToDate()},
        {appcast(itemXml("3.0", "15.0") + itemXml("2.0")), Status::upToDate(QStringLiteral("Newer versions need a newer system"))},
        {appcast(itemXml("3.0", "15.0") + itemXml("2.5", "15.0")),
         Status::upToDate(QStringLiteral("Newer versions need a different system"))},
        {appcast({}), Status::error(QStringLiteral("Update feed lists no releases"))},
        {QByteArrayLiteral("<html><body>Not a feed"), Status::error(QStringLiteral("Update feed couldn't be read"))},
        {QByteArrayLiteral("plain text"), Status::error(QStringLiteral("Update feed couldn't be read"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusServing({200, c.body}), c.status) << c.body.toStdString();
}

TEST_F(FeedCheckTest, HttpErrorStatus)
{
    // A non-2xx answer reports its status code, with or without a body.
    EXPECT_EQ(statusServing({404, QByteArrayLiteral("missing")}), Status::error(QStringLiteral("Update feed returned HTTP 404")));
    EXPECT_EQ(statusServing({500, {}}), Status::error(QStringLiteral("Update feed returned HTTP 500")));
}

// An http feed that fails is asked for once more over https.
TEST_F(FeedCheckTest, HttpsFormOfAFailedHttpFeed)
{
    // Trusts the loopback test certificate while in scope, so the https side of the server is
    // accepted.
    ScopedTrust trust(TestCertificate::loopback().certificate);
    server.serveSecure(QStringLiteral("/feed.xml"), {200, appcast(itemXml("2.1"))});
    // The http path gives 500 and its https form gives 2.1, so the result is an update after one
    // secure request.
    const Status status = statusServing({500, {}});
    EXPECT_EQ(status.kind, Status::Kind::update);
    EXPECT_EQ(server.secureRequestCount(QStringLiteral("/feed.xml")), 1);

    // When both fail, the http failure is told.
    server.serveSecure(QStringLiteral("/feed.xml"), {503, {}});
    // Both 404 and 503 fail, the message keeps the http 404, and the secure count rises to 2.
    EXPECT_EQ(statusServing({404, {}}), Status::error(QStringLiteral("Update feed returned HTTP 404")));
    EXPECT_EQ(server.secureRequestCount(QStringLiteral("/feed.xml")), 2);

    // A body past the cap was an answer: no retry.
    FeedCheck::Session session = quickSession();
    // A 1 KiB cap against a 4 KiB body: the body is unreadable, and the https path is never asked
    // (count 0).
    session.limits.maxBody = 1024;
    server.serve(QStringLiteral("/big.xml"), {200, QByteArray(4096, ' ')});
    server.serveSecure(QStringLiteral("/big.xml"), {200, appcast(itemXml("2.1"))});
    EXPECT_EQ(checkOne(appWithFeed(server.url(QStringLiteral("/big.xml"))), session),
              Status::error(QStringLiteral("Update feed couldn't be read")));
    EXPECT_EQ(server.secureRequestCount(QStringLiteral("/big.xml")), 0);
}

TEST_F(FeedCheckTest, UntrustedCertificateIsNotSecure)
{
    server.serveSecure(QStringLiteral("/feed.xml"), {200, appcast(itemXml("2.1"))});
    // Without ScopedTrust the loopback certificate is rejected, and that TLS failure reads as not
    // secure.
    EXPECT_EQ(checkOne(appWithFeed(server.secureUrl(QStringLiteral("/feed.xml")))),
              Status::error(QStringLiteral("Update feed connection isn't secure")));
}

// A redirect may keep or raise the scheme's safety, never lower it.
TEST_F(FeedCheckTest, RedirectFromHttpsToHttpIsRefused)
{
    ScopedTrust trust(TestCertificate::loopback().certificate);
    server.serveSecure(QStringLiteral("/feed.xml"),
                       {.status = 302, .headers = {{"Location", server.url(QStringLiteral("/plain.xml")).toEncoded()}}});
    server.serve(QStringLiteral("/plain.xml"), {200, appcast(itemXml("2.1"))});
    EXPECT_EQ(checkOne(appWithFeed(server.secureUrl(QStringLiteral("/feed.xml")))),
              Status::error(QStringLiteral("Update feed connection isn't secure")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/plain.xml")), 0);

    // A 301 from http to https is followed and gives an update, because the trust set above is
    // still in scope.
    server.serve(QStringLiteral("/up.xml"),
                 {.status = 301, .headers = {{"Location", server.secureUrl(QStringLiteral("/ok.xml")).toEncoded()}}});
    server.serveSecure(QStringLiteral("/ok.xml"), {200, appcast(itemXml("2.1"))});
    EXPECT_EQ(checkOne(appWithFeed(server.url(QStringLiteral("/up.xml")))).kind, Status::Kind::update);
}

TEST_F(FeedCheckTest, BodyPastTheCapIsUnreadableAndNotAskedForAgain)
{
    FeedCheck::Session session = quickSession();
    // A 64 KiB cap with 100 KiB of padding before the only item, so item 9.0 is never reached and
    // only one request is made.
    session.limits.maxBody = 64 * 1024;
    server.serve(QStringLiteral("/big.xml"), {200, appcast(QByteArray(100 * 1024, ' ') + itemXml("9.0"))});
    const Status status = checkOne(appWithFeed(server.url(QStringLiteral("/big.xml"))), session);
    EXPECT_EQ(status, Status::error(QStringLiteral("Update feed couldn't be read")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/big.xml")), 1);
}

TEST_F(FeedCheckTest, BodyPastEightMebibytesByDefault)
{
    // One byte past 8 MiB with the default limits shows the default cap.
    const Status status = statusServing({200, QByteArray(8 * 1024 * 1024 + 1, 'x')});
    EXPECT_EQ(status, Status::error(QStringLiteral("Update feed couldn't be read")));
}

TEST_F(FeedCheckTest, SlowFeedTimesOut)
{
    FeedCheck::Session session = quickSession();
    // The server holds this answer back, so the 300 ms attempt limit ends the check first.
    session.limits.attemptTimeout = 300ms;
    server.serve(QStringLiteral("/slow.xml"), {200, appcast(itemXml("9.0")), 60'000});
    EXPECT_EQ(checkOne(appWithFeed(server.url(QStringLiteral("/slow.xml"))), session),
              Status::error(QStringLiteral("Update feed timed out")));

    // No byte for the idle time-out ends it as well.
    session.limits.attemptTimeout = 30s;
    session.limits.idleTimeout = 300ms;
    EXPECT_EQ(checkOne(appWithFeed(server.url(QStringLiteral("/slow.xml"))), session),
              Status::error(QStringLiteral("Update feed timed out")));
}

TEST_F(FeedCheckTest, NothingListening)
{
    const UpdaterApp app = appWithFeed(closedPort(QStringLiteral("/feed.xml")));
    // A refused connection reads as unreachable; the same failure with session.offline set reads
    // as offline.
    EXPECT_EQ(checkOne(app), Status::error(QStringLiteral("Update feed unreachable")));
    FeedCheck::Session offline = quickSession();
    offline.offline = true;
    EXPECT_EQ(checkOne(app, offline), Status::error(QStringLiteral("You're offline")));
}

TEST_F(FeedCheckTest, OtherTransportFailuresNameTheirCode)
{
    // The server closes the connection without answering, and that error's number is appended to
    // the message.
    server.serve(QStringLiteral("/hangup.xml"), {.hangUp = true});
    const Status status = checkOne(appWithFeed(server.url(QStringLiteral("/hangup.xml"))));
    EXPECT_EQ(status, Status::error(QStringLiteral("Update feed unreachable (%1)").arg(int(QNetworkReply::RemoteHostClosedError))));
}

TEST_F(FeedCheckTest, RedirectIsFollowed)
{
    server.serve(QStringLiteral("/old.xml"),
                 {.status = 301, .headers = {{"Location", server.url(QStringLiteral("/feed.xml")).toEncoded()}}});
    server.serve(QStringLiteral("/feed.xml"), {200, appcast(itemXml("2.1"))});
    EXPECT_EQ(checkOne(appWithFeed(server.url(QStringLiteral("/old.xml")))).kind, Status::Kind::update);
}

// Without the network module every feed's status says so in one line, and nothing is
// asked; the module is there for every other test here.
TEST_F(FeedCheckTest, WithoutTheNetworkModuleEveryFeedSaysSo)
{
    // Confirms the module is loaded, so the nullptr below stands for its absence and not for the
    // usual state.
    ASSERT_NE(NetworkModule::functions(), nullptr);
    server.serve(QStringLiteral("/feed.xml"), {200, appcast(itemXml("2.1"))});
    UpdaterApp noFeed;
    noFeed.url = QStringLiteral("/Applications/None.app");
    QList<Status> statuses;
    // With nullptr as the module: one status stands for the whole list, none is reported for the
    // app without a feed, and no request reaches the server.
    FeedCheck::checkAllThrough(nullptr, {appWithFeed(server.url(QStringLiteral("/feed.xml"))), noFeed}, quickSession(),
                               [&](const QString&, const Status& status) { statuses << status; });
    EXPECT_EQ(statuses, QList{Status::error(QStringLiteral("The network module could not be loaded."))});
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.xml")), 0);
}

// The peak resident memory of this process from now on, in bytes.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5"); // the peak starts again from what is resident now
        // The resident size now is the baseline that growth subtracts from the later peak.
        m_start = field("VmRSS:");
    }

    // The highest resident size since construction, minus the resident size at construction.
    qint64 growth() const { return field("VmHWM:") - m_start; }

private:
    // Reads the first number on the line starting with name, given in kB: "VmRSS:  1234 kB" gives
    // 1234 * 1024 = 1263616 bytes, and a missing file or field gives 0.
    static qint64 field(const QByteArray& name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return 0;
    }

    qint64 m_start = 0;
};

// Servers that never end their body, in every transfer form: each download is
// abandoned at the 8 MiB cap (an unreadable feed, long before any time limit), and
// memory stays far below 100 MB, also for three feeds checked together.
TEST(FeedCheckHostile, EndlessBodiesAreAbandonedAtTheCap)
{
    // 64 KiB of '<' per round, sent without end, so the body never becomes valid XML.
    const QByteArray block(64 * 1024, '<');
    struct Case
    {
        const char* form;
        QByteArray head;
        QByteArray round;
    };
    // Each case is a response head followed by one round repeated forever: chunked, no length with
    // the connection closing, a Content-Length header, and a gzip-encoded stream of zero blocks.
    const Case cases[] = {
        {"chunked", EndlessServer::chunkedHead(), EndlessServer::chunk(block)},
        {"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", block},
        {"lying length", "HTTP/1.1 200 OK\r\nContent-Length: 8000000\r\n\r\n", block},
        {"compressed", EndlessServer::chunkedHead("Content-Encoding: gzip\r\n") + EndlessServer::chunk(EndlessServer::gzipHead()),
         EndlessServer::chunk(EndlessServer::zeroBlocks())},
    };
    for (const Case& c : cases) {
        // std::list never moves its elements, so the reference from emplace_back stays valid while
        // more servers are added.
        std::list<EndlessServer> servers;
        QList<UpdaterApp> apps;
        for (int i = 0; i < 3; ++i) {
            const EndlessServer& server = servers.emplace_back(c.head, c.round);
            UpdaterApp app = appWithFeed(server.url(QStringLiteral("/feed.xml")));
            // Distinct app paths keep the three apps apart in the list.
            app.url = QStringLiteral("/Applications/App%1.app").arg(i);
            apps.append(app);
        }
        FeedCheck::Session session = quickSession();
        // Limits far past the cap's time: a feed stopped by one of them was not stopped by the cap.
        session.limits.attemptTimeout = 120s;
        session.limits.idleTimeout = 120s;
        // Taken just before the check, so growth covers only these three downloads.
        const PeakMemory memory;
        int answered = 0;
        FeedCheck::checkAll(apps, session, [&](const QString&, const Status& status) {
            EXPECT_EQ(status, Status::error(QStringLiteral("Update feed couldn't be read"))) << c.form;
            ++answered;
        });
        EXPECT_EQ(answered, 3) << c.form;
        // The memory check is skipped under a sanitizer, whose own overhead raises the resident
        // size.
        if (!kUnderSanitizer) {
            EXPECT_LT(memory.growth(), 100 * 1024 * 1024) << c.form;
        }
    }
}

TEST(FeedCheckMessages, DescribeEveryFailure)
{
    using Kind = FetchResult::Kind;
    // Builds a FetchResult with an empty second field, the given HTTP code and network error, and
    // passes it to describe with the offline flag.
    const auto message = [](Kind kind, QNetworkReply::NetworkError error, bool offline = false, int http = 0) {
        return FeedCheck::describe({kind, {}, http, error}, offline);
    };
    // An HTTP error wins over the offline flag.
    EXPECT_EQ(message(Kind::httpError, QNetworkReply::ContentNotFoundError, true, 404), QStringLiteral("Update feed returned HTTP 404"));
    EXPECT_EQ(message(Kind::timedOut, QNetworkReply::TimeoutError), QStringLiteral("Update feed timed out"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::HostNotFoundError), QStringLiteral("Update feed unreachable"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::ConnectionRefusedError), QStringLiteral("Update feed unreachable"));
    // Host not found with offline set, or a session failure even without it, reads as offline; a
    // TLS handshake failure or an insecure redirect reads as not secure; other transport codes
    // have their number appended.
    EXPECT_EQ(message(Kind::transport, QNetworkReply::HostNotFoundError, true), QStringLiteral("You're offline"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::NetworkSessionFailedError), QStringLiteral("You're offline"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::SslHandshakeFailedError), QStringLiteral("Update feed connection isn't secure"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::InsecureRedirectError), QStringLiteral("Update feed connection isn't secure"));
    EXPECT_EQ(message(Kind::transport, QNetworkReply::ProtocolFailure), QStringLiteral("Update feed unreachable (%1)").arg(int(QNetworkReply::ProtocolFailure)));
}

// Twenty feeds: never more than eight asked at once; every one answered.
TEST(FeedCheckWindow, AtMostEightInFlight)
{
    // Servers 1 and 2 count their open requests together with server 0, so servers[0].mostAtOnce
    // covers all three.
    LoopbackServer servers[3];
    servers[1].countTogetherWith(servers[0]);
    servers[2].countTogetherWith(servers[0]);
    QList<UpdaterApp> apps;
    for (int i = 0; i < 20; ++i) {
        LoopbackServer& server = servers[i % 3];
        const QString path = QStringLiteral("/feed%1.xml").arg(i);
        // The held-back answer keeps requests open long enough for them to overlap.
        server.serve(path, {200, appcast(itemXml("2.1")), 100});
        UpdaterApp app = appWithFeed(server.url(path));
        app.url = QStringLiteral("/Applications/App%1.app").arg(i);
        apps << app;
    }
    // One app without a feed is not asked for.
    UpdaterApp noFeed;
    noFeed.url = QStringLiteral("/Applications/None.app");
    apps << noFeed;

    QStringList answered;
    FeedCheck::checkAll(apps, quickSession(), [&](const QString& url, const Status& status) {
        EXPECT_EQ(status.kind, Status::Kind::update);
        answered << url;
    });
    EXPECT_EQ(answered.size(), 20);
    EXPECT_FALSE(answered.contains(noFeed.url));
    // At most eight and more than one, so the feeds ran side by side, within the window.
    EXPECT_LE(servers[0].mostAtOnce(), 8);
    EXPECT_GT(servers[0].mostAtOnce(), 1);
}

TEST(FeedCheckWindow, CancelledCheckReturnsEarly)
{
    LoopbackServer server;
    // The server never answers, and the cancel callback returning true makes checkAll return with
    // no result reported.
    server.serve(QStringLiteral("/never.xml"), {.never = true});
    int results = 0;
    FeedCheck::checkAll({appWithFeed(server.url(QStringLiteral("/never.xml")))}, quickSession(),
                        [&](const QString&, const Status&) { ++results; }, [] { return true; });
    EXPECT_EQ(results, 0);
}

} // namespace
