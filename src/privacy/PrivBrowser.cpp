/*
 * Maps each PrivBrowser case to a fixed row of display name, bundle identifier and catalogue
 * folders, and turns those folder texts into paths under the home folder. The raw value comes from
 * EnumKeys by enumerator name, while the other accessors index the row table with the case itself.
 */
#include "privacy/PrivBrowser.h"

#include "platform/files/Paths.h"
#include "util/EnumKeys.h"

#include <array>

namespace {

// One browser's catalogue entry; its folder texts stay unresolved until an accessor asks for them.
struct Row
{
    const char* title;
    const char* bundleID;
    const char* dataRoot;
    // Two slots; a null second slot means the browser has only one cache folder.
    std::array<const char*, 2> cacheRoots;
};

const std::array<Row, 9>& rows()
{
    // Indexed by the Case value, so rows must stay in the enum's declaration order and the array's
    // size must grow with it; a row out of place hands out another browser's folders.
    static const std::array<Row, 9> table{{
        {"Safari", "com.apple.Safari", "~/Library/Safari",
         {"~/Library/Caches/com.apple.Safari", "~/Library/Containers/com.apple.Safari/Data/Library/Caches"}},
        {"Google Chrome", "com.google.Chrome", "~/Library/Application Support/Google/Chrome",
         {"~/Library/Caches/Google/Chrome", nullptr}},
        {"Chromium", "org.chromium.Chromium", "~/Library/Application Support/Chromium",
         {"~/Library/Caches/Chromium", nullptr}},
        {"Brave", "com.brave.Browser", "~/Library/Application Support/BraveSoftware/Brave-Browser",
         {"~/Library/Caches/BraveSoftware/Brave-Browser", nullptr}},
        {"Microsoft Edge", "com.microsoft.edgemac", "~/Library/Application Support/Microsoft Edge",
         {"~/Library/Caches/Microsoft Edge", nullptr}},
        {"Arc", "company.thebrowser.Browser", "~/Library/Application Support/Arc/User Data",
         {"~/Library/Caches/Arc", "~/Library/Caches/company.thebrowser.Browser"}},
        {"Opera", "com.operasoftware.Opera", "~/Library/Application Support/com.operasoftware.Opera",
         {"~/Library/Caches/com.operasoftware.Opera", nullptr}},
        {"Vivaldi", "com.vivaldi.Vivaldi", "~/Library/Application Support/Vivaldi",
         {"~/Library/Caches/Vivaldi", nullptr}},
        {"Firefox", "org.mozilla.firefox", "~/Library/Application Support/Firefox/Profiles",
         {"~/Library/Caches/Firefox", nullptr}},
    }};
    return table;
}

} // namespace

// Examples: "~/Library/Safari" becomes the home folder plus "/Library/Safari", "/opt/x" comes back
// unchanged, and "Library/x" also lands below the home folder.
QString resolvedPlace(const QString& text)
{
    if (text.startsWith(u'/'))
        return text;
    if (text.startsWith(QLatin1String("~/")))
        return Paths::home() + u'/' + text.mid(2);
    return Paths::home() + u'/' + text;
}

const QList<PrivBrowser>& PrivBrowser::allCases()
{
    // Built once on first call and shared by every later caller.
    static const QList<PrivBrowser> all = EnumKeys::values<Case, PrivBrowser>();
    return all;
}

std::optional<PrivBrowser> PrivBrowser::fromRawValue(const QString& raw)
{
    const std::optional<Case> found = EnumKeys::fromKey<Case>(raw);
    return found ? std::optional<PrivBrowser>(*found) : std::nullopt;
}

QString PrivBrowser::rawValue() const
{
    return EnumKeys::key(m_case);
}

QString PrivBrowser::title() const
{
    return QString::fromUtf8(rows()[m_case].title);
}

QString PrivBrowser::bundleID() const
{
    return QString::fromUtf8(rows()[m_case].bundleID);
}

QString PrivBrowser::dataRoot() const
{
    return resolvedPlace(QString::fromUtf8(rows()[m_case].dataRoot));
}

QStringList PrivBrowser::cacheRoots() const
{
    QStringList roots;
    // Null slots are skipped, so Safari and Arc give two paths and the other browsers one.
    for (const char* root : rows()[m_case].cacheRoots) {
        if (root)
            roots.append(resolvedPlace(QString::fromUtf8(root)));
    }
    return roots;
}

#include "moc_PrivBrowser.cpp"
