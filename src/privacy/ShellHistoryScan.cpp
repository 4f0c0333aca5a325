/*
 * Checks a fixed table of shell history paths and returns one PrivListFile for each that exists,
 * is not excluded and has a parent folder that resolves inside the home folder. The files keep
 * table order and carry their size on disk and the table's label, with `selected` left at its
 * default.
 */
#include "privacy/ShellHistoryScan.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/RealPath.h"
#include "privacy/PrivBrowser.h"
#include "removal/Exclusions.h"

#include <QFileInfo>

namespace ShellHistoryScan {

QList<PrivListFile> scan(const Exclusions& exclusions)
{
    static const char* const candidates[][2] = {
        {"~/.zsh_history", "zsh history"},
        {"~/.bash_history", "bash history"},
        {"~/.zsh_sessions", "Terminal per-window zsh sessions"},
        {"~/.local/share/fish/fish_history", "fish history"},
    };
    QList<PrivListFile> found;
    // A missing path is skipped without error, so an empty list means that none exists or that all
    // were filtered out.
    for (const auto& candidate : candidates) {
        const QString path = resolvedPlace(QString::fromUtf8(candidate[0]));
        // One reached through a folder linked out of the home folder is not the user's.
        if (!FS::exists(path) || exclusions.isExcluded(path) || !RealPath::isInsideHome(QFileInfo(path).path()))
            continue;
        PrivListFile file;
        file.path = path;
        file.size = DirWalk::allocatedSize(path);
        file.label = QString::fromUtf8(candidate[1]);
        found.append(file);
    }
    return found;
}

} // namespace ShellHistoryScan
