#include "updater/UpdaterTexts.h"
#include "updater/WebLink.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

BrewItem package(const char* name, BrewItem::Kind kind)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1.0"), QStringLiteral("1.1"), false, std::nullopt};
}

TEST(UpdaterTexts, Subtitle)
{
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0));
    EXPECT_EQ(UpdaterTexts::subtitle(1, false, std::nullopt, now), QStringLiteral("1 update available."));
    EXPECT_EQ(UpdaterTexts::subtitle(3, false, std::nullopt, now), QStringLiteral("3 updates available."));
    EXPECT_EQ(UpdaterTexts::subtitle(0, false, std::nullopt, now), QStringLiteral("Everything checkable is up to date."));
    EXPECT_EQ(UpdaterTexts::subtitle(0, true, std::nullopt, now),
              QStringLiteral("No updates found; Homebrew couldn't be checked."));
    EXPECT_EQ(UpdaterTexts::subtitle(2, true, std::nullopt, now), QStringLiteral("2 updates available."));
    EXPECT_EQ(UpdaterTexts::subtitle(0, false, now.addSecs(-120), now),
              QStringLiteral("Everything checkable is up to date. Last checked 2 minutes ago."));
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
