/*
 * Gives each data kind its title and symbol name from a row table and its explanatory note, with
 * the history and autofill notes varying by browser. Raw values come from EnumKeys by enumerator
 * name.
 */
#include "privacy/PrivDataKind.h"

#include "util/EnumKeys.h"

#include <array>

namespace {

struct KindRow
{
    const char* title;
    const char* icon;
};

// Indexed by Case, so rows must follow the enum's order cache, history, cookies, autofill,
// downloads, sessions; a new kind needs a row here and a bigger array.
constexpr std::array<KindRow, 6> kRows{{
    {"Cache", "internaldrive"},
    {"Browsing history", "clock.arrow.circlepath"},
    {"Cookies", "circle.hexagongrid.fill"},
    {"Autofill & form data", "text.cursor"},
    {"Download history", "arrow.down.circle"},
    {"Open tabs & sessions", "square.on.square"},
}};

// Three texts: Safari, Firefox, and every other browser, all of which isChromium counts as
// Chromium-based.
QString historyNote(PrivBrowser browser)
{
    if (browser == PrivBrowser::safari)
        return QStringLiteral("The list of sites you visited and address-bar suggestions. If Safari syncs with iCloud, "
                              "history may come back from your other devices.");
    if (browser == PrivBrowser::firefox)
        return QStringLiteral("Warning: places.sqlite also holds your bookmarks. Firefox restores them from its "
                              "automatic backup, but recent bookmark changes can be lost.");
    return QStringLiteral("Sites you visited, address-bar suggestions and the download list (they share one file). "
                          "Downloaded files are not touched.");
}

QString autofillNote(PrivBrowser browser)
{
    // Only Safari and Firefox fail isChromium, so only they get the plain form-history text.
    if (!browser.isChromium())
        return QStringLiteral("Text you typed into web forms, offered again as suggestions.");
    return QStringLiteral("Saved form entries. This file also holds saved addresses, payment-card entries and custom "
                          "search engines.");
}

} // namespace

const QList<PrivDataKind>& PrivDataKind::allCases()
{
    static const QList<PrivDataKind> all = EnumKeys::values<Case, PrivDataKind>();
    return all;
}

std::optional<PrivDataKind> PrivDataKind::fromRawValue(const QString& raw)
{
    const std::optional<Case> found = EnumKeys::fromKey<Case>(raw);
    return found ? std::optional<PrivDataKind>(*found) : std::nullopt;
}

QString PrivDataKind::rawValue() const
{
    return EnumKeys::key(m_case);
}

QString PrivDataKind::title() const
{
    return QString::fromUtf8(kRows[m_case].title);
}

QString PrivDataKind::icon() const
{
    return QString::fromUtf8(kRows[m_case].icon);
}

QString PrivDataKind::note(PrivBrowser browser) const
{
    // Every enumerator returns inside the switch; the empty string below is reached only for a
    // value outside the enum.
    switch (m_case) {
    case cache:
        return QStringLiteral("Temporary copies of pages and images. Safe to remove; sites load a little slower the "
                              "first time.");
    case history:
        return historyNote(browser);
    case cookies:
        return QStringLiteral("Clearing cookies signs you out of websites and resets site settings such as consent "
                              "choices.");
    case autofill:
        return autofillNote(browser);
    case downloads:
        return QStringLiteral("The list in the Downloads window. Downloaded files themselves are not touched.");
    case sessions:
        return QStringLiteral("Open and recently closed tabs. The browser won't be able to restore your last session.");
    }
    return {};
}

// Replaces the Firefox history note when a PrivCategory has bookmarksUnbacked set.
QString PrivDataKind::unbackedBookmarksNote()
{
    return QStringLiteral("Warning: places.sqlite also holds your bookmarks, and Firefox has no backup of them yet. "
                          "Clearing history now removes them all.");
}

#include "moc_PrivDataKind.cpp"
