/*
 * Checks the user-facing strings built by UpdaterTexts, and the scheme check in isWebLink, by
 * comparing each call's result with an exact expected string or boolean. The subtitle cases form a
 * table of update counts and check states. The table runs with no last-check time, then once more
 * with a time two minutes before a fixed now. Other tests cover the scanning progress line, the
 * upgrade confirmation title and body, the unused-apps headline and name list, and which version
 * field a feed item shows.
 */
#include "updater/UpdaterTexts.h"
#include "updater/WebLink.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Only name and kind reach the command line elsewhere; the versions 1.0 and 1.1 are what
// upgradeMessage prints as "1.0 → 1.1".
BrewItem package(const char* name, BrewItem::Kind kind)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1.0"), QStringLiteral("1.1"), false, std::nullopt};
}

// Nothing found is a success only for what was there to check and answered.
TEST(UpdaterTexts, Subtitle)
{
    using Homebrew = UpdaterTexts::Checked::Homebrew;
    // Fixed so that the relative age at the end of the last case comes out exact.
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0));
    const struct
    {
        const char* name;
        // Fields in order: updates found, whether AppImages were there to check, and how the
        // Homebrew check ended.
        UpdaterTexts::Checked checked;
        QString expected;
    } rows[] = {
        {"nothing to check", {0, false, Homebrew::missing},
         QStringLiteral("Nothing to check: no AppImages in your app folders, and Homebrew isn't installed.")},
        {"only Homebrew missing", {0, true, Homebrew::missing},
         QStringLiteral("No updates found in your apps. Nothing else to check: Homebrew isn't installed.")},
        {"only AppImages missing", {0, false, Homebrew::answered},
         QStringLiteral("Homebrew is up to date. Nothing else to check: no AppImages in your app folders.")},
        {"a failed Homebrew", {0, true, Homebrew::failed},
         QStringLiteral("No updates found; Homebrew couldn't be checked.")},
        {"a failed Homebrew and no AppImages", {0, false, Homebrew::failed},
         QStringLiteral("Nothing checked: no AppImages in your app folders, and Homebrew couldn't be checked.")},
        {"both checked, nothing found", {0, true, Homebrew::answered},
         QStringLiteral("Everything checkable is up to date.")},
        {"one update found", {1, true, Homebrew::answered}, QStringLiteral("1 update available.")},
        {"updates found", {3, false, Homebrew::missing}, QStringLiteral("3 updates available.")},
        {"updates found beside a failed Homebrew", {2, true, Homebrew::failed}, QStringLiteral("2 updates available.")},
    };
    // With no last-check time, no row gets the "Last checked" sentence.
    for (const auto& row : rows)
        EXPECT_EQ(UpdaterTexts::subtitle(row.checked, std::nullopt, now), row.expected) << row.name;

    // A last check 120 seconds before now adds a second sentence, "Last checked 2 minutes ago.",
    // after the usual one.
    EXPECT_EQ(UpdaterTexts::subtitle({0, true, Homebrew::answered}, now.addSecs(-120), now),
              QStringLiteral("Everything checkable is up to date. Last checked 2 minutes ago."));
}

TEST(UpdaterTexts, ScanningDetail)
{
    // A total of zero shows only the detail, with no counter.
    EXPECT_EQ(UpdaterTexts::scanningDetail(0, 0, QStringLiteral("Looking for apps…")), QStringLiteral("Looking for apps…"));
    // A total of one shows "Checked 0 of 1" before anything is checked.
    EXPECT_EQ(UpdaterTexts::scanningDetail(0, 1, QStringLiteral("Looking for apps…")),
              QStringLiteral("Checked 0 of 1 · Looking for apps…"));
    EXPECT_EQ(UpdaterTexts::scanningDetail(3, 12, QStringLiteral("Firefox")), QStringLiteral("Checked 3 of 12 · Firefox"));
}

TEST(UpdaterTexts, UpgradeQuestion)
{
    const BrewItem wget = package("wget", BrewItem::Kind::formula);
    const BrewItem firefox = package("firefox", BrewItem::Kind::cask);
    // One item is named. Two or more, and also zero, get a count instead.
    EXPECT_EQ(UpdaterTexts::upgradeTitle({wget}), QStringLiteral("Upgrade wget with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeTitle({wget, firefox}), QStringLiteral("Upgrade 2 items with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeTitle({}), QStringLiteral("Upgrade 0 items with Homebrew?"));
    EXPECT_EQ(UpdaterTexts::upgradeMessage({wget, firefox}),
              QStringLiteral("wget (formula): 1.0 → 1.1\nfirefox (cask): 1.0 → 1.1"));
    // Items are joined by newlines with none trailing, so an empty list gives an empty string.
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
    // At most five names are listed. A sixth shows only as a trailing ellipsis.
    EXPECT_EQ(UpdaterTexts::unusedNames(apps.mid(0, 5)), QStringLiteral("A, B, C, D, E"));
    EXPECT_EQ(UpdaterTexts::unusedNames(apps), QStringLiteral("A, B, C, D, E…"));
}

TEST(UpdaterTexts, NewVersion)
{
    AppcastItem item;
    // Prefers shortVersion, then version, and shows "?" when both are empty.
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("?"));
    item.version = QStringLiteral("120");
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("120"));
    item.shortVersion = QStringLiteral("1.2");
    EXPECT_EQ(UpdaterTexts::newVersion(item), QStringLiteral("1.2"));
}

TEST(WebLink, OnlyHttpAndHttpsInAnyCase)
{
    // The scheme matches whatever its case. Any other scheme is refused, as are an empty URL and
    // one with no scheme.
    for (const char* url : {"http://example.com/", "https://example.com/notes", "HTTPS://EXAMPLE.COM/"})
        EXPECT_TRUE(isWebLink(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "httpx://example.com/", "ftp://example.com/",
                            "smb://server/share", "x-apple.systempreferences:foo", "", "example.com/feed"})
        EXPECT_FALSE(isWebLink(QUrl(QString::fromLatin1(url)))) << url;
}

} // namespace
