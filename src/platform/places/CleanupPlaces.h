#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The Linux places the junk cleanup and the large-file finder read beside the
// folders they name themselves: one table, so that a module's Linux reach is
// read in one place.
namespace CleanupPlaces {

// A Linux folder whose entries a junk category also offers: its top-level entries,
// or those `offers` picks from the levels below it.
struct JunkRoot
{
    QString path;                      // absolute
    QSet<QString> skip;                // entry names never offered from it
    std::optional<QSet<QString>> only; // when set, only these entry names are offered
    // When set, the folder is searched `levels` deep (1: its own entries) and only the
    // entries this answers true for are offered, a folder as one item that is not
    // entered; other folders are entered, links never.
    bool (*offers)(const QString& name, bool isFolder) = nullptr;
    int levels = 1;
    // Offered only when no process holds it, or a file inside it, open; not at all
    // when that cannot be told (a program still writing a log keeps its space, and
    // loses what it writes next).
    bool onlyWhenClosed = false;
};

// The user's cache folder ($XDG_CACHE_HOME, default ~/.cache).
QString cacheHome();

// The user's state folder ($XDG_STATE_HOME when it is absolute, default
// ~/.local/state): where programs keep what outlives a run but is no setting, logs
// among it.
QString stateHome();

// Whether an entry of the state folder is a log: a folder named "log" or "logs", or
// a file named *.log, *.log.N or *.log.N.gz.
bool isStateLog(const QString& name, bool isFolder);

// The developer tools' folders inside the cache folder: developer caches, not
// app caches.
const QSet<QString>& developerCacheFolders();

// The Linux folders of the junk category `id`, beside the table's own roots.
QList<JunkRoot> junkRoots(const QString& id);

// Extensions (lower case) the category `id` also offers where it filters by
// extension: Linux installers and packages for "installers".
QSet<QString> junkExtensions(const QString& id);

// Disk images and installers of Linux, classed with the text's disk images.
const QSet<QString>& diskImageExtensions();

// Folders the large-file walk never enters, whatever the container switch says:
// content stores of Flatpak and Podman, and the mount points of network and FUSE
// file systems (from the mount table).
QStringList largeFileSkips();

// Trash folders of other volumes, by name (".Trash-<uid>").
QString volumeTrashName();

} // namespace CleanupPlaces
