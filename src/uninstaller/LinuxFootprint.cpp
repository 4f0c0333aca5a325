/*
 * Gathers the items an application leaves in the user's Linux places. find resolves the real home
 * folder and gives up when it cannot, or when it is "/". Otherwise it hands the application's
 * names, its package lookup and that folder to a Finder. Finder::run searches XDG folders, desktop
 * entries, icons, autostart entries and program links, in that order. The desktop entry search
 * must come before the icon search, because it fills the icon name and path sets that isAppIcon
 * reads. Items are returned in finding order, each with size 0.
 */
#include "uninstaller/LinuxFootprint.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/formats/AppImageFile.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/DpkgSignatures.h"
#include "platform/places/UninstallerPlaces.h"
#include "uninstaller/AppNames.h"

#include <QFileInfo>
#include <QSet>

#include <memory>
#include <stop_token>

namespace LinuxFootprint {

namespace {

// The icon walk asks to stop once it has seen more than this many entries, folders included.
constexpr int maxIconEntries = 50000;
// Icon folders at this depth or deeper are skipped, not entered.
constexpr int maxIconDepth = 6;

// A desktop entry that is a plain file (a pipe would never end its read).
std::optional<DesktopEntry::Entry> entryAt(const QString& path)
{
    return path.endsWith(QLatin1String(".desktop")) && QFileInfo(path).isFile() ? DesktopEntry::read(path) : std::nullopt;
}

// "name.png" → "name"; a name without an extension stays as it is.
QString stem(const QString& fileName)
{
    // dot > 0 keeps a name that only starts with a dot whole: ".hidden" stays ".hidden", while
    // "a.b.png" gives "a.b".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

// Holds what identifies one application and collects its items in m_found. It is meant for a
// single run, since the icon sets are filled as the search goes.
class Finder
{
public:
    // m_appReal falls back to the standardized path when the real path cannot be resolved.
    // m_integration is set, lowercased, only for a file AppImageFile recognises as an AppImage, so
    // an empty value turns integration matching off.
    Finder(const AppInfo& app, const AppNames& names, const PackagedName& packaged, const QString& realHome)
        : m_bid(names.identifier)
        , m_names(names.names)
        , m_program(names.program)
        , m_appPath(standardizedPath(app.url))
        , m_appReal(RealPath::of(app.url).value_or(m_appPath))
        , m_integration(AppImageFile::typeOf(app.url) > 0 ? AppImageFile::integrationId(app.url).toLower() : QString())
        , m_packaged(packaged)
        , m_home(realHome)
    {
    }

    QList<Footprint> run()
    {
        searchXdgFolders();
        searchDesktopEntries();
        searchIcons();
        searchAutostart();
        searchProgramLinks();
        return m_found;
    }

private:
    bool matchesIdentifier(const QString& base) const
    {
        // Matches the whole name or a dotted prefix. With identifier "org.example.app",
        // "org.example.app" and "org.example.app.desktop" match but "org.example.application" does
        // not; an empty identifier matches nothing.
        return !m_bid.isEmpty() && (base == m_bid || base.startsWith(m_bid + u'.'));
    }

    // Inside the home folder, and not the home folder itself.
    bool insideHome(const QString& path) const
    {
        // The resolved path is compared with the real home, so a link that resolves to the home
        // folder is rejected as well.
        return RealPath::isInsideHome(path) && RealPath::of(path) != m_home;
    }

    void add(const QString& path, Footprint::Kind kind, bool selected = true)
    {
        // Anything outside the home folder is dropped without a trace; items are ticked unless the
        // caller says otherwise.
        if (insideHome(path))
            m_found.append({{}, path, 0, kind, selected});
    }

    bool launchesApp(const std::optional<QString>& exec) const
    {
        // A missing Exec gives an empty program, and a program without a leading "/" is never
        // counted.
        const QString program = exec ? DesktopEntry::programOf(*exec) : QString();
        if (!program.startsWith(u'/'))
            return false;
        // Matches either as written or after resolving links, so an entry that runs the image
        // through a link still counts.
        return standardizedPath(program) == m_appPath || RealPath::of(program).value_or(QString()) == m_appReal;
    }

    bool writtenByIntegration(const QString& fileName) const
    {
        // Both sides are lowercase, and the id must be followed by "-" or "_": with id "abc",
        // "appimagekit_abc-foo.desktop" matches but "appimagekit_abcd-foo.desktop" does not.
        const QString name = fileName.toLower();
        const QString prefix = QStringLiteral("appimagekit_") + m_integration;
        return !m_integration.isEmpty() && (name.startsWith(prefix + u'-') || name.startsWith(prefix + u'_'));
    }

    void searchXdgFolders()
    {
        for (const QString& folder : UninstallerPlaces::xdgFolders()) {
            if (!insideHome(folder))
                continue;
            for (const QString& name : FS::childNames(folder)) {
                const QString base = name.toLower();
                // Shared folders are checked by their name as found, before lowercasing.
                if (UninstallerPlaces::isShared(name))
                    continue;
                const bool byIdentifier = matchesIdentifier(base);
                const bool byName = m_names.contains(base);
                // An identifier match is ticked. A name match is ticked only when no package owns
                // that name. A match on the program name alone is listed but left unticked.
                if (byIdentifier || byName || (!m_program.isEmpty() && base == m_program))
                    add(folder + u'/' + name, Footprint::Kind::userFile,
                        byIdentifier || (byName && !m_packaged(base)));
            }
        }
    }

    void searchDesktopEntries()
    {
        const QString folder = UninstallerPlaces::desktopEntries();
        for (const QString& name : FS::childNames(folder)) {
            const QString path = folder + u'/' + name;
            const std::optional<DesktopEntry::Entry> read = entryAt(path);
            if (!read)
                continue;
            const DesktopEntry::Entry& entry = *read;
            const QString icon = entry.icon.value_or(QString()).trimmed();
            // An entry that runs the app neither by Exec nor by TryExec, and was not written by
            // desktop integration, only records its icon as used by something else.
            if (!launchesApp(entry.exec) && !launchesApp(entry.tryExec) && !writtenByIntegration(name)) {
                m_otherIcons.insert(icon);
                continue;
            }
            add(path, Footprint::Kind::userFile);
            // An absolute icon inside the icon folder is kept as a path. Any other non-empty
            // value, an absolute path elsewhere included, goes to the name set.
            if (icon.startsWith(u'/') && isPathWithin(standardizedPath(icon), UninstallerPlaces::icons()))
                m_iconPaths.insert(standardizedPath(icon));
            else if (!icon.isEmpty())
                m_iconNames.insert(icon);
        }
        // Names another entry also uses are removed, so a shared icon is not taken; icon paths are
        // not subtracted.
        m_iconNames.subtract(m_otherIcons);
    }

    bool isAppIcon(const QString& path, const QString& fileName) const
    {
        const QString name = stem(fileName);
        return m_iconPaths.contains(path) || m_iconNames.contains(name) || writtenByIntegration(fileName)
               || matchesIdentifier(name.toLower());
    }

    void searchIcons()
    {
        std::stop_source stop;
        DirWalk::Options options;
        options.threads = 1;
        options.stop = stop.get_token();
        int seen = 0;
        DirWalk::walk(UninstallerPlaces::icons(), [&](const DirWalk::Entry& entry) {
            // Stopping is only requested; the entry that passed the limit is still handled.
            if (++seen > maxIconEntries)
                stop.request_stop();
            if (entry.isFolder())
                return entry.depth < maxIconDepth ? DirWalk::Visit::enter : DirWalk::Visit::skip;
            const QString path = entry.path();
            // depth > 0 skips files lying directly in the icon folder itself.
            if (entry.depth > 0 && isAppIcon(path, entry.fileName()))
                add(path, Footprint::Kind::userFile);
            return DirWalk::Visit::skip;
        }, options);
    }

    void searchAutostart()
    {
        const QString folder = UninstallerPlaces::autostart();
        for (const QString& name : FS::childNames(folder)) {
            const QString path = folder + u'/' + name;
            const std::optional<DesktopEntry::Entry> entry = entryAt(path);
            // Only Exec is checked here, not TryExec; matches are kept as user agents.
            if (entry && launchesApp(entry->exec))
                add(path, Footprint::Kind::userAgent);
        }
    }

    // Links in ~/.local/bin that lead to the image: they would lead nowhere once it is
    // gone. The link is removed, never what it leads to.
    void searchProgramLinks()
    {
        const QString folder = UninstallerPlaces::userPrograms();
        // Only the folder is tested for being inside home. Its links are appended directly, since
        // add's real-path test would reject a link whose image lies outside the home folder.
        if (!insideHome(folder))
            return;
        for (const QString& name : FS::childNames(folder)) {
            const QString path = folder + u'/' + name;
            const std::optional<FileStatus> status = FileStatus::of(path);
            // Only symbolic links count, and a link whose target cannot be resolved never equals
            // the image's real path.
            if (status && status->isLink() && RealPath::of(path) == m_appReal)
                m_found.append({{}, path, 0, Footprint::Kind::userFile, true});
        }
    }

    const QString m_bid;
    const QSet<QString> m_names;
    const QString m_program;
    const QString m_appPath;
    const QString m_appReal;
    const QString m_integration;
    // Held by reference, so a Finder must not outlive the function passed to find.
    const PackagedName& m_packaged;
    const QString m_home;
    QSet<QString> m_iconNames;  // icons named by the application's desktop entries
    QSet<QString> m_iconPaths;  // icon files they name by path
    QSet<QString> m_otherIcons; // icons other entries use too
    QList<Footprint> m_found;
};

} // namespace

QList<Footprint> find(const AppInfo& app, const PackagedName& packaged)
{
    // Without a resolvable home, or with a home resolving to "/", nothing is searched and the list
    // is empty.
    const std::optional<QString> home = RealPath::of(Paths::home());
    if (!home || *home == u"/")
        return {};
    return Finder(app, AppNames::of(app), packaged, *home).run();
}

PackagedName packageDatabase()
{
    // The database sits behind a shared pointer, so every copy of the returned function shares one
    // instance, built on the first question from the sysroot's root.
    auto database = std::make_shared<std::unique_ptr<DpkgSignatures>>();
    return [database](const QString& name) {
        if (!*database)
            *database = std::make_unique<DpkgSignatures>(Paths::underSysroot(QStringLiteral("/")));
        return (*database)->ownsProgramOrEntry(name);
    };
}

} // namespace LinuxFootprint
