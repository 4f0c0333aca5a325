#include "cleanup/JunkScan.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"
#include "platform/files/Trash.h"
#include "platform/places/CleanupPlaces.h"
#include "platform/processes/FileInUse.h"
#include "removal/Exclusions.h"
#include "util/FileExtension.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace JunkScan {

namespace {

const QString kListingError = PlatformWords::locationNeedsAccess();

// A root of the table ("~/…") as a path. "~/.Trash" is the Trash's items folder.
QString resolveRoot(const QString& root)
{
    if (root == QLatin1String("~/.Trash"))
        return Trash::filesFolder();
    if (root.startsWith(u'/'))
        return root;
    return Paths::home() + root.mid(1);
}

// A root of the table, or one of the category's Linux places.
struct Root
{
    QString folder;
    QSet<QString> skip;
    QList<SkipName> linuxSkip;
    std::optional<QSet<QString>> only;
    bool (*offers)(const QString& name, bool isFolder) = nullptr;
    int levels = 1;
    bool onlyWhenClosed = false;
};

QList<Root> rootsOf(const JunkSpec& spec)
{
    QList<Root> roots;
    for (const QString& root : spec.roots)
        roots.append({resolveRoot(root), spec.skip, {}, std::nullopt});
    for (const CleanupPlaces::JunkRoot& place : CleanupPlaces::junkRoots(spec.id)) {
        roots.append({place.path, spec.skip + place.skip, spec.linuxSkip, place.only, place.offers, place.levels,
                      place.onlyWhenClosed});
    }
    return roots;
}

bool isOffered(const Root& root, const std::optional<QSet<QString>>& extensions, const QString& name)
{
    if (name == QLatin1String(".DS_Store") || name == QLatin1String(".localized"))
        return false;
    if (root.skip.contains(name) || SkipName::anyMatches(root.linuxSkip, name))
        return false;
    if (root.only && !root.only->contains(name))
        return false;
    return !extensions || extensions->contains(lowerExtension(name));
}

// The entries `root.offers` picks, down to `root.levels` below the root; a folder
// offered is not entered, and neither is a link.
QStringList searched(const Root& root, const std::optional<QSet<QString>>& extensions, std::stop_token stop)
{
    QStringList found;
    DirWalk::Options options;
    options.threads = 1;
    options.followRootLink = true;
    options.stop = stop;
    DirWalk::walk(root.folder, [&](const DirWalk::Entry& entry) {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        if (entry.isLink())
            return DirWalk::Visit::skip;
        const QString name = entry.fileName();
        if (root.offers(name, entry.isFolder()) && isOffered(root, extensions, name)) {
            found.append(entry.path());
            return DirWalk::Visit::skip;
        }
        return entry.depth < root.levels ? DirWalk::Visit::enter : DirWalk::Visit::skip;
    }, options);
    return found;
}

// On the never-touch list, or holding something that is: its removal would be refused.
bool isNeverTouched(const QString& path, const ExcludedPaths& excluded)
{
    return excluded.holds(path) || excluded.holdsOneInside(path);
}

} // namespace

JunkCategory scan(const JunkSpec& spec, const Exclusions& exclusions, QThreadPool& walks, std::stop_token stop,
                  FileLease::Asker lease)
{
    JunkCategory category;
    category.spec = spec;
    std::optional<QSet<QString>> extensions = spec.extensions;
    if (extensions)
        *extensions += CleanupPlaces::junkExtensions(spec.id);
    const ExcludedPaths excluded = exclusions.current();
    QStringList offered;
    QList<bool> closedOnly;
    for (const Root& root : rootsOf(spec)) {
        const QString& folder = root.folder;
        // A root linked out of the home folder offers nothing: its entries are
        // not the user's junk, and removing them would reach anywhere.
        if (FS::exists(folder) && !RealPath::isInsideHome(folder))
            continue;
        const std::optional<QStringList> names = FS::readableChildNames(folder);
        if (!names) {
            // A root that is not there has nothing to offer; one that is there but
            // cannot be listed needs an access the app was not given.
            if (QFileInfo::exists(folder))
                category.error = kListingError;
            continue;
        }
        QStringList found;
        if (root.offers) {
            found = searched(root, extensions, stop);
        } else {
            for (const QString& name : *names) {
                if (isOffered(root, extensions, name))
                    found.append(folder + u'/' + name);
            }
        }
        found.removeIf([&excluded](const QString& path) { return isNeverTouched(path, excluded); });
        offered += found;
        closedOnly.insert(closedOnly.size(), found.size(), root.onlyWhenClosed);
    }
    const QList<qint64> sizes = DirWalk::allocatedSizes(offered, &walks, stop);
    FileInUse inUse(lease);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (sizes.at(i) <= 0)
            continue;
        // Judged once measured: what would not be offered anyway is not counted as left.
        if (closedOnly.at(i) && inUse.of(offered.at(i), stop) != FileInUse::Verdict::closed) {
            ++category.leftInUse;
            continue;
        }
        category.items.append({QUuid::createUuid(), QUrl::fromLocalFile(offered.at(i)), sizes.at(i),
                               spec.safety == Safety::safe, closedOnly.at(i)});
    }
    std::stable_sort(category.items.begin(), category.items.end(),
                     [](const JunkItem& a, const JunkItem& b) { return a.size > b.size; });
    return category;
}

} // namespace JunkScan
