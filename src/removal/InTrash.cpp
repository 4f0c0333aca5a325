#include "removal/InTrash.h"

#include "platform/files/DriveTrash.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/files/Trash.h"
#include "platform/files/UserIds.h"
#include "removal/PlanItem.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace InTrash {

namespace {

// A folder as written and, when it differs, with the links in its path resolved:
// checked paths come resolved, the Trash's own paths as written.
QStringList formsOf(const QString& folder)
{
    QStringList forms{standardizedPath(folder)};
    const std::optional<QString> real = RealPath::of(folder);
    if (real && *real != forms.first())
        forms.append(*real);
    return forms;
}

} // namespace

bool holds(const QString& checkedPath)
{
    for (const QString& trash : formsOf(Trash::folder())) {
        if (isPathWithin(checkedPath, trash))
            return true;
    }
    return !DriveTrash::folderHolding(checkedPath, UserIds::real()).isEmpty();
}

bool goesToTrash(const PlanItem& item, const QString& checkedPath, bool toTrash)
{
    return toTrash && !item.permanentOnly && !holds(checkedPath);
}

void forgetInfoOf(const QString& deletedPath)
{
    const QFileInfo item(standardizedPath(deletedPath));
    if (formsOf(Trash::filesFolder()).contains(item.path())) {
        QFile::remove(Trash::infoPathFor(Trash::filesFolder() + u'/' + item.fileName()));
        return;
    }
    // Another file system's Trash is named by its real path.
    if (const QString info = Trash::infoPathFor(item.filePath()); !info.isEmpty())
        QFile::remove(info);
}

} // namespace InTrash
