#include "cleanup/CleanupModel.h"

#include "cleanup/FileExtension.h"
#include "platform/Trash.h"
#include "util/FS.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString kListingError = QStringLiteral("Needs Full Disk Access to scan this location");

// A root of the table ("~/…") as a path. "~/.Trash" is the Trash's items folder.
QString resolveRoot(const QString& root)
{
    if (root == QLatin1String("~/.Trash"))
        return Trash::filesFolder();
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

JunkCategory CleanupModel::scan(const JunkSpec& spec)
{
    JunkCategory category;
    category.spec = spec;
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
            if (!isOffered(spec, name))
                continue;
            const QString path = folder + u'/' + name;
            const qint64 size = FS::allocatedSize(path);
            if (size <= 0)
                continue;
            category.items.append({QUuid::createUuid(), QUrl::fromLocalFile(path), size,
                                   spec.safety == Safety::safe});
        }
    }
    std::stable_sort(category.items.begin(), category.items.end(),
                     [](const JunkItem& a, const JunkItem& b) { return a.size > b.size; });
    return category;
}
