#include "removal/Protection.h"

#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/files/Trash.h"
#include "platform/processes/ProcessList.h"
#include "removal/ProtectedIdentities.h"

#include <QSet>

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

// The system folders both systems have.
const QStringList& sharedSystemPrefixes()
{
    static const QStringList prefixes = {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin")};
    return prefixes;
}

// The Mac's own, held all the same: a path under them is never the user's here either.
const QStringList& macSystemPrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("/System"), QStringLiteral("/private/var/db"), QStringLiteral("/Library/Apple"),
        QStringLiteral("/Library/Application Support/com.apple.TCC"),
    };
    return prefixes;
}

const QStringList& systemPrefixes()
{
    static const QStringList prefixes = macSystemPrefixes() + sharedSystemPrefixes();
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

// Each path as written and, when it differs, with its links resolved.
QStringList withRealForms(const QStringList& paths)
{
    QStringList forms = paths;
    for (const QString& path : paths) {
        const QString real = RealPath::resolvedAsFarAsItExists(path);
        if (!real.isEmpty() && !forms.contains(real))
            forms.append(real);
    }
    return forms;
}

const QStringList& systemPrefixForms()
{
    static const QStringList forms = withRealForms(systemPrefixes());
    return forms;
}

const QStringList& linuxPrefixForms()
{
    static const QStringList forms = withRealForms(linuxPrefixes());
    return forms;
}

// The rules that depend on the home folder, in both forms, for one home folder and
// Trash; resolved again only when either changes.
struct HomeRules
{
    QString home;
    QString trash;
    QStringList records;
    QSet<QString> roots;
    QStringList homeForms;
    QStringList recordForms;
    ProtectedIdentities::Folders identities;
};

// Brimstack's own records: its data folder (the history) and its settings folder.
QStringList ownRecordFolders()
{
    QStringList folders;
    for (const QString& folder : {Paths::dataFolder(), Paths::configHome() + QStringLiteral("/Brimstack")}) {
        const QString standardized = standardizedPath(folder);
        if (!standardized.isEmpty())
            folders.append(standardized);
    }
    return folders;
}

HomeRules homeRules()
{
    static std::mutex mutex;
    static HomeRules cached;
    const QString home = standardizedPath(Paths::home());
    const QString trash = standardizedPath(Trash::folder());
    const QStringList records = ownRecordFolders();
    const std::lock_guard lock(mutex);
    if (cached.roots.isEmpty() || cached.home != home || cached.trash != trash || cached.records != records) {
        static quint64 generation = 0;
        const QStringList roots = withRealForms(lockedRoots());
        const QStringList homeForms = home.isEmpty() ? QStringList() : withRealForms({home});
        cached = {home, trash, records, QSet<QString>(roots.begin(), roots.end()), homeForms, withRealForms(records),
                  {lockedRoots(), systemPrefixes() + records, linuxPrefixes(), homeForms, ++generation}};
    }
    return cached;
}

bool isHomeContent(const QString& path, const QString& prefix, const QStringList& homeForms)
{
    for (const QString& home : homeForms) {
        if (isStrictlyWithin(home, prefix) && isStrictlyWithin(path, home))
            return true;
    }
    return false;
}

bool isWithinAny(const QString& path, const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (isPathWithin(path, folder))
            return true;
    }
    return false;
}

} // namespace

QStringList lockedRoots()
{
    const QString home = standardizedPath(Paths::home());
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

QStringList systemFolders()
{
    return sharedSystemPrefixes() + linuxPrefixes();
}

bool isLocked(const QString& path)
{
    const QString standardized = standardizedPath(path);
    // A path that names no file (empty, or holding a NUL) is never removable.
    if (standardized.isEmpty())
        return true;
    const HomeRules rules = homeRules();
    if (rules.roots.contains(standardized) || isWithinAny(standardized, systemPrefixForms())
        || isWithinAny(standardized, rules.recordForms))
        return true;
    for (const QString& prefix : linuxPrefixForms()) {
        if (isPathWithin(standardized, prefix) && !isHomeContent(standardized, prefix, rules.homeForms))
            return true;
    }
    // Another path to a protected folder, or into one: a bind mount, a second mount.
    if (ProtectedIdentities::isLocked(standardized, rules.identities))
        return true;
    // A plain text prefix on purpose: the executable and anything named after it
    // beside it (an archive of it, say) are locked, never its whole folder.
    const QString own = ownBundlePath();
    return !own.isEmpty() && standardized.startsWith(own);
}

bool holdsTheHomeFolder(const QString& path)
{
    const QString standardized = standardizedPath(path);
    const HomeRules rules = homeRules();
    for (const QString& home : rules.homeForms) {
        if (isStrictlyWithin(home, standardized))
            return true;
    }
    return !rules.home.isEmpty() && ProtectedIdentities::holdsAny(standardized, {rules.home});
}

bool holdsOwnRecords(const QString& path)
{
    const QString standardized = standardizedPath(path);
    const HomeRules rules = homeRules();
    for (const QString& records : rules.recordForms) {
        if (isStrictlyWithin(records, standardized))
            return true;
    }
    return ProtectedIdentities::holdsAny(standardized, rules.records);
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
