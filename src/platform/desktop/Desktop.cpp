#include "platform/desktop/Desktop.h"

#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QUrl>

#include <map>
#include <optional>

#include <unistd.h>

namespace Desktop {

namespace {

QString quotedName(const QString& path)
{
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

void openParentFolder(const QString& path, const Failed& failed)
{
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), [path, failed] {
        if (failed)
            failed(revealFailedMessage(path));
    });
}

// A variable set for this process alone, and what the user had set it to.
struct OwnVariable
{
    QByteArray ours;
    std::optional<QByteArray> users;
};

// Written only before any thread starts (setOwnVariable).
std::map<QByteArray, OwnVariable>& ownVariables()
{
    static std::map<QByteArray, OwnVariable> variables;
    return variables;
}

// The openers not yet deleted. QProcess ends its process when destroyed, so one is
// deleted only once it has ended; those running when Brimstack quits are left to
// run, held here where a leak check sees them.
QSet<QProcess*>& runningOpeners()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

} // namespace

QProcessEnvironment userProgramEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, variable] : ownVariables()) {
        if (variable.users)
            environment.insert(QString::fromLocal8Bit(name), QString::fromLocal8Bit(*variable.users));
        else
            environment.remove(QString::fromLocal8Bit(name));
    }
    return environment;
}

void setOwnVariable(const char* name, const QByteArray& value)
{
    auto [entry, added] = ownVariables().try_emplace(QByteArray(name));
    OwnVariable& variable = entry->second;
    const bool set = qEnvironmentVariableIsSet(name);
    // Set again over our own value: what the user had is kept already.
    if (added || !set || qgetenv(name) != variable.ours)
        variable.users = set ? std::optional(qgetenv(name)) : std::nullopt;
    variable.ours = value;
    qputenv(name, value);
}

void openUrl(const QUrl& url, std::function<void()> notOpened)
{
    // A relative address beginning with "-" would be taken for an option.
    const std::optional<QString> opener = ProgramSearch::resolve(QStringLiteral("xdg-open"));
    if (!opener || url.isRelative()) {
        if (notOpened)
            notOpened();
        return;
    }
    auto* process = new QProcess;
    process->setProgram(Paths::underSysroot(*opener));
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setProcessEnvironment(userProgramEnvironment());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels); // no pipe left unread to fill
    // A session of its own, as the desktop starts it: a signal to Brimstack's
    // terminal does not reach the application.
    process->setChildProcessModifier([] { ::setsid(); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, notOpened](int status, QProcess::ExitStatus exit) {
                         process->deleteLater();
                         if ((exit != QProcess::NormalExit || status != 0) && notOpened)
                             notOpened();
                     });
    runningOpeners().insert(process);
    QObject::connect(process, &QObject::destroyed, [process] { runningOpeners().remove(process); });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        if (notOpened)
            notOpened();
    }
}

QString revealFailedMessage(const QString& path)
{
    return QStringLiteral("Could not show ") + quotedName(path)
        + QStringLiteral(": no file manager answered and its folder could not be opened.");
}

QString openFailedMessage(const QString& path)
{
    return QStringLiteral("Could not open ") + quotedName(path)
        + QStringLiteral(": no app is set to open it, or the one set failed.");
}

void reveal(const QString& path, Failed failed)
{
    reveal(QStringList{path}, QDBusConnection::sessionBus(), std::move(failed));
}

void reveal(const QString& path, const QDBusConnection& bus, Failed failed)
{
    reveal(QStringList{path}, bus, std::move(failed));
}

void reveal(const QStringList& paths, Failed failed)
{
    reveal(paths, QDBusConnection::sessionBus(), std::move(failed));
}

void reveal(const QStringList& paths, const QDBusConnection& bus, Failed failed)
{
    if (paths.isEmpty())
        return;
    const QString first = paths.first();
    if (!bus.isConnected()) {
        openParentFolder(first, failed);
        return;
    }
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();

    // Asynchronous, so that a file manager being started does not hold up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [first, failed = std::move(failed)](QDBusPendingCallWatcher* done) {
                         if (done->isError())
                             openParentFolder(first, failed);
                         done->deleteLater();
                     });
}

void open(const QString& path, Failed failed)
{
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), [path, failed = std::move(failed)] {
        if (failed)
            failed(openFailedMessage(path));
    });
}

void openSettingsPane(const QString& url)
{
    Q_UNUSED(url);
}

} // namespace Desktop
