/*
 * Builds the developer cache entries offered for removal from a fixed catalogue of package manager
 * caches. Each row lists Mac path texts and Linux ones. candidates() resolves both, through
 * DevLocations or the XDG homes. entries() keeps the folders DevLocations accepts as home folders
 * and turns each into a DevEntry carrying the row's name, note and safety.
 */
#include "devtools/DevCaches.h"

#include "devtools/DevLocations.h"
#include "platform/files/Paths.h"
#include "platform/places/CleanupPlaces.h"
#include "util/Text.h"

#include <QDir>

namespace DevCaches {

namespace {

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList made;
    for (const char* text : list)
        made.append(QString::fromUtf8(text));
    return made;
}

Row row(const char* name, std::initializer_list<const char*> paths, std::initializer_list<const char*> linuxPaths,
        const QString& note)
{
    // Rows start safe with no badge; unsafe() changes both.
    return {QString::fromUtf8(name), texts(paths), texts(linuxPaths), true, std::nullopt, note};
}

Row unsafe(Row made, const char* badge)
{
    made.safe = false;
    made.badge = QString::fromUtf8(badge);
    return made;
}

// The note of a plain download cache.
QString again(const char* first)
{
    return QString::fromUtf8(first) + QStringLiteral(" Packages are downloaded again when a project needs them.");
}

// Only the two XDG prefixes are mapped here; anything else, such as ~/ texts, goes to
// DevLocations::resolve. $XDG_CACHE_HOME/yarn becomes the cache home plus /yarn.
QString resolveLinux(const QString& text)
{
    static const QString cache = QStringLiteral("$XDG_CACHE_HOME/");
    static const QString data = QStringLiteral("$XDG_DATA_HOME/");
    if (text.startsWith(cache))
        return CleanupPlaces::cacheHome() + u'/' + text.mid(cache.size());
    if (text.startsWith(data))
        return Paths::dataHome() + u'/' + text.mid(data.size());
    return DevLocations::resolve(text);
}

} // namespace

const QList<Row>& catalogue()
{
    // Maven and Hugging Face are the only rows marked unsafe, so their entries start unticked with
    // a warning badge.
    static const QList<Row> rows = {
        row("npm", {"~/.npm/_cacache"}, {}, again("npm's download cache.")),
        row("Yarn", {"~/Library/Caches/Yarn", "~/.yarn/berry/cache"}, {"$XDG_CACHE_HOME/yarn"},
                 again("Yarn's package cache.")),
        row("pnpm", {"~/Library/pnpm/store"}, {"$XDG_DATA_HOME/pnpm/store"},
            QStringLiteral("pnpm's content-addressable store. Projects re-download packages on the next pnpm install.")),
        row("pip", {"~/Library/Caches/pip"}, {"$XDG_CACHE_HOME/pip"}, again("pip's wheel and download cache.")),
        row("Poetry", {"~/Library/Caches/pypoetry"}, {"$XDG_CACHE_HOME/pypoetry"},
                 again("Poetry's package and artifact cache.")),
        row("Gradle", {"~/.gradle/caches"}, {},
            QStringLiteral("Gradle's dependency and build cache. The next Gradle build downloads and rebuilds what it needs (slower "
            "first build).")),
        unsafe(row("Maven", {"~/.m2/repository"}, {},
                   QStringLiteral("Your local Maven repository. Everything from remote repositories re-downloads, but artifacts you "
                   "installed locally with mvn install are lost.")),
               "Review"),
        row("CocoaPods", {"~/Library/Caches/CocoaPods"}, {}, again("CocoaPods' spec and pod cache.")),
        row("Go modules", {"~/go/pkg/mod/cache"}, {}, again("Go's module download cache.")),
        row("Cargo", {"~/.cargo/registry/cache"}, {}, again("Cargo's downloaded crate archives.")),
        row("Composer", {"~/Library/Caches/composer", "~/.composer/cache", "~/.cache/composer"},
                 {"$XDG_CACHE_HOME/composer"}, again("Composer's package cache.")),
        row("Bun", {"~/.bun/install/cache"}, {}, again("Bun's install cache.")),
        unsafe(row("Hugging Face", {"~/.cache/huggingface"}, {"$XDG_CACHE_HOME/huggingface"},
                   QStringLiteral("Downloaded Hugging Face models and datasets. They can be several GB each and will be downloaded "
                   "again the next time code loads them.")),
               "Re-downloads models"),
    };
    return rows;
}

QStringList candidates(const Row& row)
{
    QStringList resolved;
    for (const QString& text : row.paths)
        resolved.append(QDir::cleanPath(DevLocations::resolve(text)));
    for (const QString& text : row.linuxPaths)
        resolved.append(QDir::cleanPath(resolveLinux(text)));
    // Paths are cleaned before the duplicate check, so two texts that resolve to the same folder
    // yield one candidate, kept at its first position.
    resolved.removeDuplicates();
    return resolved;
}

QList<DevEntry> entries()
{
    QList<DevEntry> made;
    for (const Row& row : catalogue()) {
        for (const QString& path : candidates(row)) {
            // Candidates DevLocations does not accept as home folders are skipped, so a row can
            // give zero, one or several entries.
            if (!DevLocations::isHomeFolder(path))
                continue;
            DevEntry entry;
            entry.url = QUrl::fromLocalFile(path);
            entry.title = row.name;
            entry.subtitle = prettyPath(path);
            entry.badge = row.badge;
            // A row's safety decides both the warning style of its badge and whether the entry
            // starts ticked.
            entry.badgeWarn = !row.safe;
            entry.selected = row.safe;
            entry.reason = row.note;
            entry.icon = QStringLiteral("shippingbox.fill");
            // Every cache entry uses the same symbol, whatever the tool.
            made.append(entry);
        }
    }
    return made;
}

} // namespace DevCaches
