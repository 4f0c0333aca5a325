#include "uninstaller/FootprintSearch.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/formats/PropertyList.h"
#include "removal/Protection.h"
#include "uninstaller/AppNames.h"
#include "uninstaller/LinuxFootprint.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kHelperFolder = QStringLiteral("/Library/PrivilegedHelperTools");

struct FolderRow
{
    const char* path;
    bool nameTest; // whether a child named like the application belongs
};

// The user's Library folders under the home folder, in search order.
constexpr FolderRow kUserFolders[] = {
    {"Library/Application Support", true}, {"Library/Caches", true},
    {"Library/Preferences", false},        {"Library/Preferences/ByHost", false},
    {"Library/Containers", false},         {"Library/Group Containers", false},
    {"Library/Saved Application State", false}, {"Library/Logs", true},
    {"Library/HTTPStorages", false},       {"Library/WebKit", false},
    {"Library/Cookies", false},            {"Library/Application Scripts", false},
};

// The system Library folders, in search order.
constexpr FolderRow kSystemFolders[] = {
    {"/Library/PrivilegedHelperTools", false}, {"/Library/Application Support", true},
    {"/Library/Caches", false},                {"/Library/Preferences", false},
    {"/Library/Logs", true},
};

// Direct children, hidden entries and dangling links included, in listing order;
// a child whose name does not survive decoding is left out, as its text names
// another file or none.
QStringList childrenOf(const QString& folder)
{
    const QStringList names = FS::childNames(folder);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(folder + u'/' + name);
    return paths;
}

// The children of one of the user's folders, which are removed without a password:
// none when the folder is linked out of the home folder.
QStringList userChildrenOf(const QString& folder)
{
    return RealPath::isInsideHome(folder) ? childrenOf(folder) : QStringList();
}

QString baseName(const QString& path)
{
    return QFileInfo(path).fileName().toLower();
}

// The executable a launchd property list runs: "Program", else the first element of
// "ProgramArguments"; standardized, so a path cannot name one folder and lie in
// another. A relative path runs nothing of a bundle's: empty.
QString launchTarget(const QVariantMap& plist)
{
    const QVariant program = plist.value(QStringLiteral("Program"));
    QString target;
    if (program.typeId() == QMetaType::QString) {
        target = program.toString();
    } else {
        const QVariantList arguments = plist.value(QStringLiteral("ProgramArguments")).toList();
        const bool allText = std::all_of(arguments.begin(), arguments.end(), [](const QVariant& v) {
            return v.typeId() == QMetaType::QString;
        });
        if (!arguments.isEmpty() && allText)
            target = arguments.first().toString();
    }
    return target.startsWith(u'/') ? standardizedPath(target) : QString();
}

// A helper tool is a file directly inside the helper folder, never something a
// property list reaches through it.
bool isHelperPath(const QString& target)
{
    return QFileInfo(target).path() == kHelperFolder;
}

bool isRegularFile(const QString& path)
{
    const std::optional<FileStatus> status = FileStatus::of(path);
    return status && status->isRegular();
}

class Search
{
public:
    Search(const AppInfo& app, const AppNames& names)
        : m_bid(names.identifier)
        , m_names(names.names)
        , m_appPrefix(standardizedPath(app.url) + u'/')
    {
    }

    QList<Footprint> run(const AppInfo& app)
    {
        // An empty identifier would claim every dot-file. An AppImage has none when its
        // desktop file's name is no reverse-DNS name: its Linux places are still searched.
        if (!m_bid.isEmpty()) {
            searchUserFolders();
            searchLaunchdFolders();
            admitHelpers();
            searchSystemFolders();
        }
        for (const Footprint& item : LinuxFootprint::find(app, LinuxFootprint::packageDatabase()))
            admit(item.url, item.kind, item.selected);
        std::stable_sort(m_results.begin(), m_results.end(),
                         [](const Footprint& a, const Footprint& b) { return a.size > b.size; });
        return m_results;
    }

private:
    bool matchesIdentifier(const QString& base) const
    {
        return base == m_bid || base.startsWith(m_bid + u'.');
    }

    bool matchesName(const QString& base) const { return m_names.contains(base); }

    // A team-prefixed group container such as ABCDE12345.com.example.app.
    bool matchesGroupContainer(const QString& base) const { return base.endsWith(u'.' + m_bid); }

    void admit(const QString& path, Footprint::Kind kind, bool selected = true)
    {
        if (m_seen.contains(path) || Protection::isLocked(path))
            return;
        m_results.append({QUuid::createUuid(), path, DirWalk::allocatedSize(path), kind, selected});
        m_seen.insert(path);
    }

    void searchUserFolders()
    {
        const QString home = Paths::home();
        for (const FolderRow& row : kUserFolders) {
            const QString folder = home + u'/' + QLatin1String(row.path);
            const bool groupContainers = folder.endsWith(QLatin1String("Group Containers"));
            for (const QString& child : userChildrenOf(folder)) {
                const QString base = baseName(child);
                if (matchesIdentifier(base) || (row.nameTest && matchesName(base))
                    || (groupContainers && matchesGroupContainer(base)))
                    admit(child, Footprint::Kind::userFile);
            }
        }
    }

    void searchLaunchdFolders()
    {
        const struct {
            QString folder;
            Footprint::Kind kind;
        } rows[] = {
            {Paths::home() + QStringLiteral("/Library/LaunchAgents"), Footprint::Kind::userAgent},
            {Paths::underSysroot(QStringLiteral("/Library/LaunchAgents")), Footprint::Kind::systemAgent},
            {Paths::underSysroot(QStringLiteral("/Library/LaunchDaemons")), Footprint::Kind::daemon},
        };
        for (const auto& row : rows) {
            const bool userFolder = row.kind == Footprint::Kind::userAgent;
            for (const QString& child : userFolder ? userChildrenOf(row.folder) : childrenOf(row.folder)) {
                if (QFileInfo(child).suffix() != QLatin1String("plist"))
                    continue;
                const QString target = launchTarget(PropertyList::readDictionary(child));
                if (!matchesIdentifier(baseName(child)) && !target.startsWith(m_appPrefix))
                    continue;
                admit(child, row.kind);
                if (isHelperPath(target))
                    m_helpers.append(target);
            }
        }
    }

    void admitHelpers()
    {
        for (const QString& helper : std::as_const(m_helpers)) {
            const QString path = Paths::underSysroot(helper);
            if (isRegularFile(path))
                admit(path, Footprint::Kind::systemFile);
        }
    }

    void searchSystemFolders()
    {
        for (const FolderRow& row : kSystemFolders) {
            for (const QString& child : childrenOf(Paths::underSysroot(QLatin1String(row.path)))) {
                const QString base = baseName(child);
                if (matchesIdentifier(base) || (row.nameTest && matchesName(base)))
                    admit(child, Footprint::Kind::systemFile);
            }
        }
    }

    const QString m_bid;
    const QSet<QString> m_names;
    const QString m_appPrefix;
    QSet<QString> m_seen;
    QList<Footprint> m_results;
    QStringList m_helpers;
};

} // namespace

namespace FootprintSearch {

QList<Footprint> find(const AppInfo& app)
{
    return Search(app, AppNames::of(app)).run(app);
}

} // namespace FootprintSearch
