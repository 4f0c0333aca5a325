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

// A Linux folder whose top-level entries a junk category also offers.
struct JunkRoot
{
    QString path;                      // absolute
    QSet<QString> skip;                // entry names never offered from it
    std::optional<QSet<QString>> only; // when set, only these entry names are offered
};

// The user's cache folder ($XDG_CACHE_HOME, default ~/.cache).
QString cacheHome();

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
