/*
 * Finds programs by name in a fixed list of system bin and sbin folders, searched in that order.
 * Each candidate is checked first under the sysroot and then as given, and the path returned is
 * the one without the sysroot.
 */
#include "platform/ProgramSearch.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace ProgramSearch {

namespace {

// The file to look at for `path`: under the sysroot when it is there.
QFileInfo located(const QString& path)
{
    const QFileInfo underRoot(Paths::underSysroot(path));
    return underRoot.exists() ? underRoot : QFileInfo(path);
}

} // namespace

const QStringList& folders()
{
    static const QStringList list{
        QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),  QStringLiteral("/bin"),
        QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
    };
    return list;
}

bool exists(const QString& path)
{
    return path.contains(u'/') && located(path).exists();
}

std::optional<QString> resolve(const QString& name)
{
    // A name with a slash, or "." or "..", is refused so that a candidate cannot point outside the
    // listed folders.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return std::nullopt;
    for (const QString& folder : folders()) {
        const QString candidate = folder + u'/' + name;
        const QFileInfo file = located(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return std::nullopt;
}

} // namespace ProgramSearch
