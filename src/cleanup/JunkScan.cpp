#include "cleanup/CleanupModel.h"

#include "cleanup/FileExtension.h"
#include "platform/Trash.h"
#include "util/FS.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <algorithm>
#include <optional>

namespace {

const QString kListingError = QStringLiteral("Needs Full Disk Access to scan this location");

// A root of the table as a path. "~/.Trash" is the Trash's items folder.
QString resolveRoot(const QString& root)
{
    if (root == QLatin1String("~/.Trash"))
        return Trash::filesFolder();
    if (root.startsWith(u'/'))
        return root;
    if (root.startsWith(QLatin1String("~/")))
        return FS::home() + u'/' + root.mid(2);
    return FS::home() + u'/' + root;
}

// The names of a folder's direct entries, hidden ones included, without those
// that do not survive decoding (their text would name another file or none);
// nothing when the folder cannot be listed, which an empty listing cannot tell.
std::optional<QStringList> listEntries(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    ::closedir(dir);
    return FS::childNames(folder);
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
        if (!QFileInfo::exists(folder))
            continue;
        const std::optional<QStringList> names = listEntries(folder);
        if (!names) {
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
