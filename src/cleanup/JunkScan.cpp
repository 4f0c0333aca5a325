#include "cleanup/JunkScan.h"

#include "cleanup/FileExtension.h"
#include "platform/DirWalk.h"
#include "platform/Trash.h"
#include "util/FS.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace JunkScan {

namespace {

const QString kListingError = QStringLiteral("Needs Full Disk Access to scan this location");

// A root of the table ("~/…") as a path. "~/.Trash" is the Trash's items folder.
QString resolveRoot(const QString& root)
{
    if (root == QLatin1String("~/.Trash"))
        return Trash::filesFolder();
    if (root.startsWith(u'/'))
        return root;
    return FS::home() + root.mid(1);
}

bool isOffered(const JunkSpec& spec, const QString& name)
{
    if (name == QLatin1String(".DS_Store") || name == QLatin1String(".localized"))
        return false;
    if (spec.skip.contains(name))
        return false;
    return !spec.extensions || spec.extensions->contains(lowerExtension(name));
}

} // namespace

JunkCategory scan(const JunkSpec& spec, std::stop_token stop)
{
    JunkCategory category;
    category.spec = spec;
    QStringList offered;
    for (const QString& root : spec.roots) {
        const QString folder = resolveRoot(root);
        const std::optional<QStringList> names = FS::readableChildNames(folder);
        if (!names) {
            // A root that is not there has nothing to offer; one that is there but
            // cannot be listed needs an access the app was not given.
            if (QFileInfo::exists(folder))
                category.error = kListingError;
            continue;
        }
        for (const QString& name : *names) {
            if (isOffered(spec, name))
                offered.append(folder + u'/' + name);
        }
    }
    const QList<qint64> sizes = DirWalk::allocatedSizes(offered, stop);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (sizes.at(i) > 0)
            category.items.append({QUuid::createUuid(), QUrl::fromLocalFile(offered.at(i)), sizes.at(i),
                                   spec.safety == Safety::safe});
    }
    std::stable_sort(category.items.begin(), category.items.end(),
                     [](const JunkItem& a, const JunkItem& b) { return a.size > b.size; });
    return category;
}

} // namespace JunkScan
