/*
 * Runs one whole update check against real services. Bundles are created under the fixture's
 * system root, their feeds are served over a loopback HTTP server, and a fake brew answers fixed
 * command lines with JSON. Only the offline test is replaced. The fixture, server and fake brew
 * are all set up before the model is built and check() is awaited, so every answer is in place
 * when the check asks for it.
 */
#include "updater/UpdaterModel.h"

#include "FakeBrew.h"
#include "support/LoopbackServer.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "support/AppFixture.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

namespace {

// Builds an Info.plist map with the given identifier and short version. The feed key is added only
// when a non-empty feed URL is passed, so leaving it out gives an app with no feed.
QVariantMap bundle(const char* identifier, const char* version, const QUrl& feed = {})
{
    QVariantMap info = AppFixture::bundleInfo(QString::fromLatin1(identifier));
    info.insert(QStringLiteral("CFBundleShortVersionString"), QString::fromLatin1(version));
    if (!feed.isEmpty())
        info.insert(QStringLiteral("SUFeedURL"), feed.toString());
    return info;
}

// Returns a one-item appcast whose enclosure carries the given version as its short version
// string, the value the check compares with the bundle's installed version.
QByteArray feedWith(const char* version)
{
    return "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
           "<title>New</title><pubDate>Tue, 10 Jun 2025 12:00:00 +0000</pubDate>"
           "<enclosure url=\"https://example.com/a.zip\" sparkle:shortVersionString=\"" + QByteArray(version)
           + "\"/></item></channel></rss>";
}

// The whole check on this machine's own pieces: bundles under a system root, their
// feeds on the loopback server, and a fake brew.
TEST(UpdaterCheck, BundlesFeedsAndHomebrewTogether)
{
    AppFixture fixture;
    LoopbackServer server;
    FakeBrew brew(fixture.sysroot());
    server.serve(QStringLiteral("/newer.xml"), {200, feedWith("3.0")});
    server.serve(QStringLiteral("/same.xml"), {200, feedWith("1.0")});
    fixture.createBundle(QStringLiteral("Applications/Newer.app"), bundle("org.newer", "2.0", server.url(QStringLiteral("/newer.xml"))));
    fixture.createBundle(QStringLiteral("Applications/Same.app"), bundle("org.same", "1.0", server.url(QStringLiteral("/same.xml"))));
    // No route is served for this feed, so the server's 404 is what puts this app in the failed
    // list.
    fixture.createBundle(QStringLiteral("Applications/Gone.app"), bundle("org.gone", "1.0", server.url(QStringLiteral("/gone.xml"))));
    // Has no feed, so it is counted as up to date; its version matches the cask's installed
    // version below.
    fixture.createBundle(QStringLiteral("Applications/Firefox.app"), bundle("org.mozilla.firefox", "119.0"));
    brew.answer(QStringLiteral("outdated --cask --greedy --json=v2"),
                QByteArrayLiteral(R"({"casks": [{"name": "firefox", "installed_versions": ["119.0"], "current_version": "120.0"}]})"));
    brew.answer(QStringLiteral("outdated --formula --json=v2"),
                QByteArrayLiteral(R"({"formulae": [{"name": "wget", "installed_versions": ["1.0"], "current_version": "1.1"}]})"));
    // Maps the cask token to its app bundle name, which lets the model link the outdated cask to
    // the bundle created above.
    brew.answer(QStringLiteral("info --cask --json=v2 firefox"),
                QByteArrayLiteral(R"({"casks": [{"token": "firefox", "artifacts": [{"app": ["Firefox.app"]}]}]})"));

    UpdaterModel::Services services = UpdaterModel::Services::real();
    // Forced online so the result does not depend on the machine's network state.
    services.isOffline = [] { return false; };
    Pools pools;
    UpdaterModel model(pools, services, [] { return QDateTime::currentDateTime(); });
    ASSERT_TRUE(waitFor(model.check(), 30'000));

    // Only Newer has a feed version above its installed one (3.0 against 2.0); Same serves 1.0
    // against 1.0.
    ASSERT_EQ(model.updates().size(), 1);
    EXPECT_EQ(model.updates().first().name, QStringLiteral("Newer"));
    EXPECT_EQ(model.updates().first().status.item->shortVersion, QStringLiteral("3.0"));
    ASSERT_EQ(model.failed().size(), 1);
    EXPECT_EQ(model.failed().first().status.message, QStringLiteral("Update feed returned HTTP 404"));
    EXPECT_EQ(model.upToDate().size(), 2); // Same, and Firefox without a feed
    // One outdated cask and one outdated formula, so both are shown, and the cask comes first.
    ASSERT_EQ(model.visibleBrew().size(), 2);
    EXPECT_EQ(model.visibleBrew().first().appURL, fixture.sysroot().path(QStringLiteral("Applications/Firefox.app")));
    // Three feeds plus the single Homebrew query make four; the feedless bundle is not counted.
    EXPECT_EQ(model.checked(), 4);
    EXPECT_EQ(model.total(), 4);
}

} // namespace
