#include "removal/Protection.h"

#include "platform/ProcessList.h"
#include "platform/Trash.h"
#include "util/FS.h"
#include "util/StandardPath.h"

#include <mutex>

namespace Protection {

namespace {

std::mutex ownPathMutex;
QString ownPathOverride;
bool ownPathOverridden = false;

// Folders of the home folder that are protected themselves (not what they hold).
const QStringList& homeRootNames()
{
    static const QStringList names = {
        QStringLiteral("Desktop"),        QStringLiteral("Documents"),
        QStringLiteral("Downloads"),      QStringLiteral("Library"),
        QStringLiteral("Movies"),         QStringLiteral("Music"),
        QStringLiteral("Pictures"),       QStringLiteral("Public"),
        QStringLiteral("Applications"),   QStringLiteral("Library/Caches"),
        QStringLiteral("Library/Logs"),   QStringLiteral("Library/Application Support"),
        QStringLiteral("Library/Preferences"), QStringLiteral("Library/Containers"),
        QStringLiteral("Library/Mobile Documents"), QStringLiteral(".Trash"),
        // The freedesktop homes of settings, data and caches.
        QStringLiteral(".config"),        QStringLiteral(".local"),
        QStringLiteral(".local/share"),   QStringLiteral(".cache"),
    };
    return names;
}

// Read once: the binary does not move while it runs, and the first use may come
// from several threads at once. A rebuild that replaced the file still names it.
const QString& runningExecutablePath()
{
    static const QString path = standardizedPath(ProcessList::executablePath(QStringLiteral("/proc/self")));
    return path;
}

const QStringList& systemPrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("/System"), QStringLiteral("/usr"), QStringLiteral("/bin"),
        QStringLiteral("/sbin"), QStringLiteral("/private/var/db"),
        QStringLiteral("/Library/Apple"),
        QStringLiteral("/Library/Application Support/com.apple.TCC"),
    };
    return prefixes;
}

// The Linux system folders. A home folder may lie inside one of them (/var/home/…
// on image-based systems): what lies below the home folder is then the user's.
const QStringList& linuxPrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("/etc"), QStringLiteral("/boot"), QStringLiteral("/dev"),
        QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/run"),
        QStringLiteral("/var"), QStringLiteral("/opt"), QStringLiteral("/srv"),
        QStringLiteral("/lib"), QStringLiteral("/lib32"), QStringLiteral("/lib64"),
        QStringLiteral("/libx32"), QStringLiteral("/snap"),
    };
    return prefixes;
}

bool isStrictlyWithin(const QString& path, const QString& folder)
{
    return path != folder && isPathWithin(path, folder);
}

bool isHomeContent(const QString& path, const QString& prefix, const QString& home)
{
    return !home.isEmpty() && isStrictlyWithin(home, prefix) && isStrictlyWithin(path, home);
}

} // namespace

QStringList lockedRoots()
{
    const QString home = standardizedPath(FS::home());
    QStringList roots = {
        QStringLiteral("/"), QStringLiteral("/Applications"), QStringLiteral("/Library"),
        QStringLiteral("/Users"), QStringLiteral("/home"), QStringLiteral("/root"),
    };
    if (!home.isEmpty()) {
        roots.append(home);
        for (const QString& name : homeRootNames())
            roots.append(standardizedPath(home + u'/' + name));
    }
    for (const QString& trash : {Trash::folder(), Trash::filesFolder(), Trash::infoFolder()}) {
        if (!trash.isEmpty())
            roots.append(standardizedPath(trash));
    }
    return roots;
}

const QStringList& lockedPrefixes()
{
    static const QStringList prefixes = systemPrefixes() + linuxPrefixes();
    return prefixes;
}

bool isLocked(const QString& path)
{
    const QString standardized = standardizedPath(path);
    // A path that names no file (empty, or holding a NUL) is never removable.
    if (standardized.isEmpty() || lockedRoots().contains(standardized))
        return true;
    for (const QString& prefix : systemPrefixes()) {
        if (isPathWithin(standardized, prefix))
            return true;
    }
    const QString home = standardizedPath(FS::home());
    for (const QString& prefix : linuxPrefixes()) {
        if (isPathWithin(standardized, prefix) && !isHomeContent(standardized, prefix, home))
            return true;
    }
    // A plain text prefix on purpose: the executable and anything named after it
    // beside it (an archive of it, say) are locked, never its whole folder.
    const QString own = ownBundlePath();
    return !own.isEmpty() && standardized.startsWith(own);
}

QString ownBundlePath()
{
    {
        const std::lock_guard lock(ownPathMutex);
        if (ownPathOverridden)
            return ownPathOverride;
    }
    return runningExecutablePath();
}

void setOwnBundlePathForTesting(const QString& path)
{
    const std::lock_guard lock(ownPathMutex);
    ownPathOverride = standardizedPath(path);
    ownPathOverridden = !path.isNull();
}

} // namespace Protection
