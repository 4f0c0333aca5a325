#include "platform/processes/Homebrew.h"

#include "platform/files/Paths.h"

#include <QFileInfo>

namespace Homebrew {

std::optional<QString> path()
{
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
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral("/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:"
                                      "/home/linuxbrew/.linuxbrew/bin:/home/linuxbrew/.linuxbrew/sbin:")
                           + environment.value(QStringLiteral("PATH")));
    return environment;
}

} // namespace Homebrew
