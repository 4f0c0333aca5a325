/*
 * Builds the fixed table of junk category definitions and the cache skip lists, each in a
 * function-local static filled on the first call and then returned by reference. The spec lambda
 * sets the fields every category has. Categories needing extensions, skip names or permanent
 * deletion are built as named variables and patched first. The final initializer list fixes the
 * table order.
 */
#include "cleanup/JunkTable.h"

#include "platform/files/Paths.h"

namespace {

// Each text is read as Latin-1; a repeated text adds nothing, as the set keeps one copy.
QSet<QString> textSet(std::initializer_list<const char*> texts)
{
    QSet<QString> set;
    for (const char* text : texts)
        set.insert(QString::fromLatin1(text));
    return set;
}

QList<JunkSpec> buildSpecs()
{
    const auto spec = [](const char* id, const char* title, const char* detail, const char* icon,
                         Safety safety, QStringList roots) {
        JunkSpec s;
        s.id = QString::fromUtf8(id);
        s.title = QString::fromUtf8(title);
        s.detail = QString::fromUtf8(detail);
        s.icon = QString::fromUtf8(icon);
        s.safety = safety;
        s.roots = std::move(roots);
        return s;
    };

    JunkSpec caches = spec("caches", "App Cache Files", "Temporary data apps rebuild automatically",
                           "internaldrive", Safety::safe, {QStringLiteral("~/Library/Caches")});
    // In JunkScan, skip applies to every root of the category, while linuxSkip applies only to its
    // Linux places.
    caches.skip = JunkTable::cacheSkip();
    caches.linuxSkip = JunkTable::linuxCacheSkip();

    JunkSpec installers = spec("installers", "Old Installers", "Disk images and packages in your Downloads folder",
                               "opticaldiscdrive", Safety::review, {QStringLiteral("~/Downloads")});
    // With extensions set, only entries whose lower-case extension is listed are offered; JunkScan
    // adds the platform's extensions for this id.
    installers.extensions = textSet({"dmg", "pkg", "mpkg", "xip", "iso"});

    JunkSpec trash = spec("trash", "Trash", "Items already in your Trash", "trash", Safety::safe,
                          {QStringLiteral("~/.Trash")});
    // Permanent makes its card show the "Deletes for good" tag.
    trash.permanent = true;

    return {
        caches,
        spec("logs", "Log Files", "Old diagnostic and crash logs", "doc.text", Safety::safe,
             {QStringLiteral("~/Library/Logs")}),
        spec("xcode", "Xcode Junk", "Derived data, device support files and simulator caches", "hammer",
             Safety::safe,
             {QStringLiteral("~/Library/Developer/Xcode/DerivedData"),
              QStringLiteral("~/Library/Developer/Xcode/iOS DeviceSupport"),
              QStringLiteral("~/Library/Developer/Xcode/watchOS DeviceSupport"),
              QStringLiteral("~/Library/Developer/CoreSimulator/Caches")}),
        spec("mail", "Mail Attachments", "Local copies of attachments you opened in Mail", "paperclip",
             Safety::safe, {QStringLiteral("~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads")}),
        spec("dev", "Developer Caches", "npm, Gradle, CocoaPods and other package caches", "shippingbox",
             Safety::review,
             {QStringLiteral("~/.npm/_cacache"), QStringLiteral("~/.gradle/caches"),
              QStringLiteral("~/Library/Caches/CocoaPods")}),
        installers,
        spec("backups", "iPhone & iPad Backups", "Local device backups — check before removing", "iphone",
             Safety::review, {QStringLiteral("~/Library/Application Support/MobileSync/Backup")}),
        trash,
    };
}

} // namespace

namespace JunkTable {

const QList<JunkSpec>& specs()
{
    // A function-local static is initialised once, even with concurrent first callers, so every
    // caller gets the same list.
    static const QList<JunkSpec> table = buildSpecs();
    return table;
}

const QSet<QString>& cacheSkip()
{
    static const QSet<QString> names = [] {
        QSet<QString> set = textSet({
            "com.apple.nsurlsessiond", "CloudKit", "com.apple.bird", "com.apple.Safari.SafeBrowsing",
            "com.apple.HomeKit", "FamilyCircle", "com.apple.containermanagerd", "com.apple.ap.adprivacyd",
            "com.apple.homed", "com.apple.akd", "com.apple.amsengagementd",
        });
        // Added at run time, so the app's own cache folder is never offered.
        set.insert(Paths::ownBundleID());
        return set;
    }();
    return names;
}

const QList<SkipName>& linuxCacheSkip()
{
    static const QList<SkipName> names = [] {
        QList<SkipName> list;
        for (const char* name : {"sessions", "ibus", "dconf", "gnome-session", "Brimstack"})
            list.append({QString::fromLatin1(name), SkipName::Match::exact});
        list.append({Paths::ownBundleID(), SkipName::Match::exact});
        // The sound theme's cache, named so or, by newer libcanberra, for the machine
        // and its processor: event-sound-cache.tdb.MACHINE-ID.ARCH.
        list.append({QStringLiteral("event-sound-cache.tdb"), SkipName::Match::exact});
        // The prefix includes the dot, so it misses the bare name; the exact entry above covers
        // that one.
        list.append({QStringLiteral("event-sound-cache.tdb."), SkipName::Match::start});
        return list;
    }();
    return names;
}

} // namespace JunkTable
