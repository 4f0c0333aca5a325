#include "privacy/ShellHistoryScan.h"

#include "privacy/PrivBrowser.h"
#include "removal/Exclusions.h"
#include "util/FS.h"

namespace ShellHistoryScan {

QList<PrivListFile> scan()
{
    static const char* const candidates[][2] = {
        {"~/.zsh_history", "zsh history"},
        {"~/.bash_history", "bash history"},
        {"~/.zsh_sessions", "Terminal per-window zsh sessions"},
        {"~/.local/share/fish/fish_history", "fish history"},
    };
    QList<PrivListFile> found;
    for (const auto& candidate : candidates) {
        const QString path = resolvedPlace(QString::fromUtf8(candidate[0]));
        if (!FS::exists(path) || Exclusions::isExcluded(path))
            continue;
        PrivListFile file;
        file.path = path;
        file.size = FS::allocatedSize(path);
        file.label = QString::fromUtf8(candidate[1]);
        found.append(file);
    }
    return found;
}

} // namespace ShellHistoryScan
