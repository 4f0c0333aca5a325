// The update check's two speed goals, against the tests' loopback server:
// 100 feeds that each answer after 200 ms, fetched 8 at a time through the bounded
// runner (floor: ceil(100/8) x 0.2 s = 2.6 s), and the reading of a 5 MB feed of
// 10,000 releases. Prints each run's time and the median.
#include "support/LoopbackServer.h"
#include "updater/AppcastParser.h"
#include "updater/FeedCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The RUNS variable when above zero, otherwise 7; an unset or non-numeric RUNS reads as 0 and so
// gives 7.
const int kRuns = qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 7;

// One feed item whose title, notes link, versions and publication time all vary with i, so no two
// items are alike. Its version is i and its short version is "1.i". The time is i days past a
// fixed start, at hour i % 24 and minute i % 60.
QByteArray release(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "<item><title>Version 1." + n + "</title>"
           "<sparkle:releaseNotesLink>https://example.com/notes/" + n + ".html</sparkle:releaseNotesLink>"
           "<pubDate>" + QDateTime(QDate(2000, 1, 1).addDays(i), QTime(i % 24, i % 60), QTimeZone::utc())
                             .toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000")).toLatin1() + "</pubDate>"
           "<sparkle:minimumSystemVersion>12.0</sparkle:minimumSystemVersion>"
           "<description><![CDATA[<ul><li>Fixes and improvements in release " + n + "</li>"
           "<li>" + QByteArray(20, 'x') + "</li></ul>]]></description>"
           "<enclosure url=\"https://example.com/downloads/App-1." + n + ".zip\" sparkle:version=\"" + n
           + "\" sparkle:shortVersionString=\"1." + n + "\" length=\"12345678\" type=\"application/octet-stream\""
           " sparkle:edSignature=\"" + QByteArray(40, 'A') + "\"/></item>\n";
}

QByteArray bigFeed(int items)
{
    // The XML header and channel wrap items 0 to items − 1, one per line.
    QByteArray feed = "<?xml version=\"1.0\"?><rss version=\"2.0\" "
                      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>\n";
    for (int i = 0; i < items; ++i)
        feed += release(i);
    return feed + "</channel></rss>\n";
}

// CPU time of this thread: on a machine that others load as well, closer to what the
// work costs than the wall clock.
double threadCpuMs()
{
    timespec now{};
    // Counts only the calling thread's CPU time, so waiting and work on other threads are left
    // out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Sorts a copy; for an even count it returns the upper middle (4 values give index 2). It is
// called only with kRuns ≥ 1 values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void benchFeeds()
{
    // Four servers stand for four hosts: one host allows 6 connections at most.
    std::array<LoopbackServer, 4> servers;
    QList<UpdaterApp> apps;
    for (int i = 0; i < 100; ++i) {
        // Feeds go round-robin to the four servers, 25 to each.
        LoopbackServer& server = servers[i % servers.size()];
        const QString path = QStringLiteral("/feed%1.xml").arg(i);
        // Each feed is a small three-item feed.
        server.serve(path, {200, bigFeed(3), 200});
        UpdaterApp app;
        app.url = QStringLiteral("/Applications/App%1.app").arg(i);
        app.build = QStringLiteral("1");
        app.source = UpdaterApp::Source::sparkle(server.url(path));
        apps << app;
    }
    // One session serves all runs and holds the OS version the feeds are checked against.
    FeedCheck::Session session;
    session.osVersion = QStringLiteral("14.0.0");
    std::vector<double> seconds;
    // The same 100 apps are checked in every run.
    for (int run = 0; run < kRuns; ++run) {
        int answered = 0;
        QElapsedTimer timer;
        timer.start();
        // The callback counts reports, so each printed line shows how many feeds answered in that
        // run.
        FeedCheck::checkAll(apps, session, [&](const QString&, const UpdaterApp::Status&) { ++answered; });
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        std::printf("100 feeds x 200 ms, 8 in flight: %.3f s (%d answered)\n", seconds.back(), answered);
    }
    std::printf("  median %.3f s (goal < 3 s, floor 2.6 s)\n", median(seconds));
}

void benchParse()
{
    // Built once, outside the timed loop, so only parsing and choosing are measured.
    const QByteArray feed = bigFeed(10'000);
    std::vector<double> parseMs;
    std::vector<double> parseCpuMs;
    std::vector<double> chooseMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Wall-clock and thread CPU time start together around the parse.
        const double cpuStart = threadCpuMs();
        const std::optional<QList<AppcastItem>> items = AppcastParser::parse(feed);
        parseMs.push_back(timer.nsecsElapsed() / 1e6);
        parseCpuMs.push_back(threadCpuMs() - cpuStart);
        // Restarted so that newestCompatible is timed apart from the parse.
        timer.restart();
        const AppcastParser::Choice choice = AppcastParser::newestCompatible(*items, QStringLiteral("14.0.0"));
        chooseMs.push_back(timer.nsecsElapsed() / 1e6);
        std::printf("%.1f MB, %lld items: parse %.1f ms (CPU %.1f ms), newestCompatible %.1f ms (chose %s)\n",
                    feed.size() / 1e6, static_cast<long long>(items->size()), parseMs.back(), parseCpuMs.back(),
                    chooseMs.back(),
                    qPrintable(choice.item->version.value_or(QString())));
    }
    std::printf("  median parse %.1f ms, CPU %.1f ms (goal < 100 ms), newestCompatible %.1f ms\n", median(parseMs),
                median(parseCpuMs), median(chooseMs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1); // "parse" or "feeds"; both by default
    // When both are chosen, parse runs before feeds; an argument naming neither runs nothing.
    if (only.isEmpty() || only.contains(QStringLiteral("parse")))
        benchParse();
    if (only.isEmpty() || only.contains(QStringLiteral("feeds")))
        benchFeeds();
    return 0;
}
