/*
 * Finds the brew executable among fixed install locations, each resolved under the sysroot, and
 * builds the environment brew runs in. That environment sets Homebrew's quiet switches to 1 and a
 * PATH with Homebrew's folders first, followed by the inherited absolute entries.
 */
#include "platform/processes/Homebrew.h"

#include "platform/files/Paths.h"

#include <QFileInfo>

namespace Homebrew {

std::optional<QString> path()
{
    // The order sets the preference: the first candidate that is an executable regular file wins,
    // so a machine with both /opt/homebrew and /usr/local gets the former.
    for (const char* candidate :
         {"/opt/homebrew/bin/brew", "/usr/local/bin/brew", "/home/linuxbrew/.linuxbrew/bin/brew"}) {
        const QFileInfo tool(Paths::underSysroot(QString::fromLatin1(candidate)));
        if (tool.isFile() && tool.isExecutable())
            return tool.filePath();
    }
    return std::nullopt;
}

QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* quiet : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_COLOR",
                              "HOMEBREW_NO_EMOJI", "NONINTERACTIVE"})
        environment.insert(QString::fromLatin1(quiet), QStringLiteral("1"));
    // An empty entry, or one that is no absolute folder, would mean the working
    // folder to brew, a shell script: the inherited path keeps only absolute entries.
    QStringList path{QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/opt/homebrew/sbin"),
                     QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                     QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/home/linuxbrew/.linuxbrew/bin"),
                     QStringLiteral("/home/linuxbrew/.linuxbrew/sbin")};
    // An inherited PATH of "/usr/bin::bin:/opt/x" adds only /usr/bin and /opt/x after the fixed
    // list.
    for (const QString& entry : environment.value(QStringLiteral("PATH")).split(u':')) {
        if (entry.startsWith(u'/'))
            path.append(entry);
    }
    environment.insert(QStringLiteral("PATH"), path.join(u':'));
    return environment;
}

} // namespace Homebrew
