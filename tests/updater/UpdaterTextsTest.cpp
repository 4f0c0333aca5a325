#include "updater/UpdaterTexts.h"
#include "updater/WebLink.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

BrewItem package(const char* name, BrewItem::Kind kind)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1.0"), QStringLiteral("1.1"), false, std::nullopt};
}

// Nothing found is a success only for what was there to check and answered.
TEST(UpdaterTexts, Subtitle)
{
    using Apps = UpdaterTexts::Checked::Apps;
    using Homebrew = UpdaterTexts::Checked::Homebrew;
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0));
    const struct
    {
        const char* name;
        UpdaterTexts::Checked checked;
        QString expected;
    } rows[] = {
        {"nothing to check", {0, Apps::none, Homebrew::missing},
         QStringLiteral("Nothing to check: no AppImages in your app folders, and Homebrew isn't installed.")},
        {"only Homebrew missing", {0, Apps::answered, Homebrew::missing},
         QStringLiteral("No updates found in your apps. Nothing else to check: Homebrew isn't installed.")},
        {"only AppImages missing", {0, Apps::none, Homebrew::answered},
         QStringLiteral("Homebrew is up to date. Nothing else to check: no AppImages in your app folders.")},
        {"a failed Homebrew", {0, Apps::answered, Homebrew::failed},
         QStringLiteral("No updates found; Homebrew couldn't be checked.")},
        {"a failed Homebrew and no AppImages", {0, Apps::none, Homebrew::failed},
         QStringLiteral("Nothing checked: no AppImages in your app folders, and Homebrew couldn't be checked.")},
        {"apps without a feed and no Homebrew", {0, Apps::feedless, Homebrew::missing},
         QStringLiteral("Nothing to check: none of your apps has an update feed, and Homebrew isn't installed.")},
        {"apps without a feed beside Homebrew", {0, Apps::feedless, Homebrew::answered},
         QStringLiteral("Homebrew is up to date. Nothing else to check: none of your apps has an update feed.")},
        {"every feed failed beside Homebrew", {0, Apps::failed, Homebrew::answered},
         QStringLiteral("Homebrew is up to date; your apps' update feeds couldn't be checked.")},
        {"every feed failed and no Homebrew", {0, Apps::failed, Homebrew::missing},
         QStringLiteral("Nothing checked: your apps' update feeds couldn't be checked, and Homebrew isn't installed.")},
        {"every feed and Homebrew failed", {0, Apps::failed, Homebrew::failed},
         QStringLiteral("Nothing checked: your apps' update feeds couldn't be checked, and Homebrew couldn't be "
                        "checked.")},
        {"both checked, nothing found", {0, Apps::answered, Homebrew::answered},
         QStringLiteral("Everything checkable is up to date.")},
        {"one update found", {1, Apps::answered, Homebrew::answered}, QStringLiteral("1 update available.")},
        {"updates found", {3, Apps::none, Homebrew::missing}, QStringLiteral("3 updates available.")},
        {"updates found beside a failed Homebrew", {2, Apps::answered, Homebrew::failed},
         QStringLiteral("2 updates available.")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UpdaterTexts::subtitle(row.checked, std::nullopt, now), row.expected) << row.name;

    EXPECT_EQ(UpdaterTexts::subtitle({0, Apps::answered, Homebrew::answered}, now.addSecs(-120), now),
              QStringLiteral("Everything checkable is up to date. Last checked 2 minutes ago."));
}

// Only a feed that answered checked an app: one without a feed, an App Store app
// (shown up to date unasked) and a feed that failed or was never read did not.
TEST(UpdaterTexts, AppsCheckedAreThoseWhoseFeedAnswered)
{
    using Apps = UpdaterTexts::Checked::Apps;
    using State = UpdaterApp::Status;
    const auto app = [](UpdaterApp::Source source, State status) {
        UpdaterApp made;
        made.source = std::move(source);
        made.status = std::move(status);
        return made;
    };
    const QUrl feed(QStringLiteral("https://example.com/appcast.xml"));
    const UpdaterApp feedless = app(UpdaterApp::Source::none(), State::noFeed());
    const UpdaterApp store = app(UpdaterApp::Source::appStore(), State::upToDate());
    const UpdaterApp offline = app(UpdaterApp::Source::sparkle(feed), State::error(QStringLiteral("You're offline")));
    const UpdaterApp unread = app(UpdaterApp::Source::sparkle(feed), State::pending());
    const UpdaterApp current = app(UpdaterApp::Source::sparkle(feed), State::upToDate());
    const UpdaterApp newer = app(UpdaterApp::Source::sparkle(feed), State::update(AppcastItem()));
    const struct
    {
        const char* name;
        QList<UpdaterApp> apps;
        Apps checked;
    } rows[] = {
        {"no app", {}, Apps::none},
        {"apps without a feed", {feedless, store}, Apps::feedless},
        {"every feed failed", {feedless, store, offline, offline}, Apps::failed},
        {"a feed never read", {unread}, Apps::failed},
        {"one feed of several answered", {offline, feedless, current}, Apps::answered},
        {"a feed with an update", {newer, offline}, Apps::answered},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UpdaterTexts::appsChecked(row.apps), row.checked) << row.name;
}

TEST(UpdaterTexts, ScanningDetail)
{
    EXPECT_EQ(UpdaterTexts::scanningDetail(0, 0, QStringLiteral("Looking for apps…")), QStringLiteral("Looking for apps…"));
    EXPECT_EQ(UpdaterTexts::scanningDetail(0, 1, QStringLiteral("Looking for apps…")),
              QStringLiteral("Checked 0 of 1 · Looking for apps…"));
    EXPECT_EQ(UpdaterTexts::scanningDetail(3, 12, QStringLiteral("Firefox")), QStringLiteral("Checked 3 of 12 · Firefox"));
}

TEST(UpdaterTexts, UpgradeQuestion)
{
    const BrewItem wget = package("wget", BrewItem::Kind::formula);
    const BrewItem firefox = package("firefox", BrewItem::Kind::cask);
    EXPECT_EQ(UpdaterTexts::upgradeTitle({wget}), QStringLiteral("Upgrade wget with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeTitle({wget, firefox}), QStringLiteral("Upgrade 2 items with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeTitle({}), QStringLiteral("Upgrade 0 items with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeMessage({wget, firefox}),
              QStringLiteral("wget (formula): 1.0 → 1.1\nfirefox (cask): 1.0 → 1.1"));
    EXPECT_EQ(UpdaterTexts::upgradeMessage({}), QString());
}

TEST(UpdaterTexts, UnusedApps)
{
    QList<UpdaterApp> apps;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        UpdaterApp app;
        app.name = QString::fromLatin1(name);
        apps << app;
    }
    EXPECT_EQ(UpdaterTexts::unusedHeadline(1), QStringLiteral("1 app not opened in 180+ days"));
    EXPECT_EQ(UpdaterTexts::unusedHeadline(6), QStringLiteral("6 apps not opened in 180+ days"));
    EXPECT_EQ(UpdaterTexts::unusedNames(apps.mid(0, 5)), QStringLiteral("A, B, C, D, E"));
    EXPECT_EQ(UpdaterTexts::unusedNames(apps), QStringLiteral("A, B, C, D, E…"));
}

TEST(UpdaterTexts, NewVersion)
{
    AppcastItem item;
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("?"));
    item.version = QStringLiteral("120");
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("120"));
    item.shortVersion = QStringLiteral("1.2");
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("1.2"));
}

TEST(WebLink, OnlyHttpAndHttpsInAnyCase)
{
    for (const char* url : {"http://example.com/", "https://example.com/notes", "HTTPS://EXAMPLE.COM/"})
        EXPECT_TRUE(isWebLink(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "httpx://example.com/", "ftp://example.com/",
                            "smb://server/share", "x-apple.systempreferences:foo", "", "example.com/feed"})
        EXPECT_FALSE(isWebLink(QUrl(QString::fromLatin1(url)))) << url;
}

} // namespace
