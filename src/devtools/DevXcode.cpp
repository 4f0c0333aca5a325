/*
 * Builds the Xcode part of the developer clean-up results: four groups whose entries are folders
 * found under the user's Developer library, each with a title, a subtitle, a date and a reason
 * shown to the user. Each group is built on its own from folder listings given by DevLocations,
 * and groups returns them in a fixed order. Derived Data and simulator caches are ticked for
 * removal, archives are not ticked here and carry a warning badge, and device support leaves the
 * newest version of each platform unticked. newestFirst and projectName are the shared helpers
 * that order device-support folders and name Derived Data folders.
 */
#include "devtools/DevXcode.h"

#include "devtools/DevLocations.h"
#include "util/Text.h"

#include <QFileInfo>

#include <algorithm>

namespace DevXcode {

namespace {

// Every group made here belongs to the xcode section; the callers fill in its entries and
// warnings.
DevGroup group(const char* id, const char* title, const char* detail, const char* icon)
{
    DevGroup made;
    made.id = QString::fromUtf8(id);
    made.section = DevSection::xcode;
    made.title = QString::fromUtf8(title);
    made.detail = QString::fromUtf8(detail);
    made.icon = QString::fromUtf8(icon);
    return made;
}

DevEntry entry(const QString& path, QString title, QString subtitle, const QString& icon)
{
    DevEntry made;
    made.url = QUrl::fromLocalFile(path);
    made.title = std::move(title);
    made.subtitle = std::move(subtitle);
    made.icon = icon;
    return made;
}

QString folderOf(const QString& path)
{
    return prettyPath(QFileInfo(path).path());
}

DevGroup derivedData(const QDateTime& now)
{
    DevGroup derived = group("derived", "Derived Data", "Build products and indexes, one folder per project",
                             "hammer.fill");
    for (const QString& path : DevLocations::children(QStringLiteral("~/Library/Developer/Xcode/DerivedData"))) {
        // The title strips the hash Xcode appends, e.g. "MyApp-" followed by 26 characters becomes
        // "MyApp".
        DevEntry item = entry(path, projectName(QFileInfo(path).fileName()), prettyPath(path),
                              QStringLiteral("hammer.fill"));
        item.selected = true;
        item.lastChanged = DevLocations::mtime(path);
        // The date in the reason is relative to `now`, one moment shared by every entry of the
        // call.
        item.reason = QStringLiteral("Xcode build intermediates and indexes for ") + item.title +
                      QStringLiteral(", last used ") + relativeDate(item.lastChanged, now) +
                      QStringLiteral(". Xcode rebuilds them automatically; the next build and indexing will take "
                                     "longer.");
        derived.entries.append(item);
    }
    return derived;
}

DevGroup archives()
{
    DevGroup kept = group("archives", "Archives", "App builds you archived for distribution", "archivebox.fill");
    kept.warning = QStringLiteral(
        "Not pre-selected: archives contain the dSYMs needed to read crash reports from shipped versions.");
    // Archives sit one level deeper: each child is a day folder whose name becomes the subtitle,
    // and only its .xcarchive children become entries.
    for (const QString& dateFolder : DevLocations::children(QStringLiteral("~/Library/Developer/Xcode/Archives"))) {
        const QString day = QFileInfo(dateFolder).fileName();
        for (const QString& path : DevLocations::childrenOf(dateFolder)) {
            const QFileInfo archive(path);
            if (archive.suffix() != QLatin1String("xcarchive"))
                continue;
            DevEntry item = entry(path, archive.completeBaseName(), day, QStringLiteral("archivebox.fill"));
            item.badge = QStringLiteral("Needed for crash logs");
            item.badgeWarn = true;
            item.lastChanged = DevLocations::mtime(path);
            item.reason = QStringLiteral("Xcode archive “") + item.title + QStringLiteral("” from ") + day +
                          QStringLiteral(". It cannot be regenerated: it holds the exact build and debug symbols "
                                         "(dSYMs) needed to symbolicate crash reports for that release. Only remove "
                                         "it if that version is no longer in users' hands or its dSYMs are stored "
                                         "elsewhere.");
            kept.entries.append(item);
        }
    }
    return kept;
}

DevGroup deviceSupport()
{
    DevGroup support = group("devsupport", "Device Support",
                             "Debug symbols copied from devices, one folder per OS version", "iphone");
    for (const QString& platform : {QStringLiteral("iOS"), QStringLiteral("watchOS"), QStringLiteral("tvOS"),
                                   QStringLiteral("visionOS")}) {
        // Sorted per platform so that index 0 is the newest dated folder; an undated folder is
        // first only when no folder of that platform has a date.
        const QList<Dated> items =
            newestFirst(DevLocations::children(QStringLiteral("~/Library/Developer/Xcode/%1 DeviceSupport").arg(platform)));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString name = QFileInfo(items[i].path).fileName();
            DevEntry item = entry(items[i].path, platform + u' ' + name, folderOf(items[i].path), QStringLiteral("iphone"));
            // With three iOS folders, the first stays unticked with the "Most recent" badge and
            // the other two are ticked.
            const bool newest = i == 0;
            if (newest)
                item.badge = QStringLiteral("Most recent");
            item.selected = !newest;
            item.lastChanged = items[i].date;
            item.reason = QStringLiteral("Debug symbols Xcode copied from a device running ") + platform + u' ' + name +
                          QStringLiteral(". Xcode copies them again (takes a few minutes) the next time you connect a "
                                         "device on that version.");
            support.entries.append(item);
        }
    }
    return support;
}

DevGroup simulatorCaches()
{
    DevGroup caches = group("simcaches", "Simulator Caches", "Caches CoreSimulator rebuilds when needed",
                            "ipad.and.iphone");
    for (const QString& path : DevLocations::children(QStringLiteral("~/Library/Developer/CoreSimulator/Caches"))) {
        const QString name = QFileInfo(path).fileName();
        DevEntry item = entry(path, name, folderOf(path), QStringLiteral("ipad.and.iphone"));
        item.selected = true;
        item.lastChanged = DevLocations::mtime(path);
        item.reason = QStringLiteral("CoreSimulator cache (") + name +
                      QStringLiteral("). The simulator regenerates it automatically; the next simulator launch may be "
                                     "slower.");
        caches.entries.append(item);
    }
    return caches;
}

} // namespace

QList<DevGroup> groups(const QDateTime& now)
{
    // This order is the order the groups appear in, each present even with no entries.
    return {derivedData(now), archives(), deviceSupport(), simulatorCaches()};
}

QString projectName(const QString& folderName)
{
    const qsizetype hyphen = folderName.lastIndexOf(u'-');
    // Needs 21 or more characters from the hyphen on, i.e. at least 20 after it: "App-1234" (8 - 3
    // = 5) keeps its whole name.
    if (hyphen >= 0 && folderName.size() - hyphen >= 21)
        return folderName.left(hyphen);
    return folderName;
}

QList<Dated> newestFirst(const QStringList& paths)
{
    QList<Dated> dated;
    // Each modification time is read once here, not again on every comparison of the sort.
    for (const QString& path : paths)
        dated.append({path, DevLocations::mtime(path)});
    // The stable sort keeps the input order among equal dates and among undated paths.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
        // If either side is undated, a goes first only when a is dated and b is not, so two
        // undated paths compare equal and the ordering stays strict.
        if (!a.date || !b.date)
            return a.date.has_value() && !b.date.has_value();
        // Greater-than puts the later date first.
        return *a.date > *b.date;
    });
    return dated;
}

} // namespace DevXcode
