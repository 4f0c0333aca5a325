/*
 * Hands files and addresses to the desktop. xdg-open, started detached, opens them with their
 * default application, and reveal asks the file manager over D-Bus to select items, falling back
 * on opening the first item's parent folder. Every failure ends in the optional Failed callback
 * with one of the two message lines; without a callback, failures pass silently.
 */
#include "platform/Desktop.h"

#include "platform/Paths.h"
#include "platform/ProgramSearch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Desktop {

namespace {

QString quotedName(const QString& path)
{
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

void openParentFolder(const QString& path, const Failed& failed)
{
    if (!openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())) && failed)
        failed(revealFailedMessage(path));
}

} // namespace

QProcessEnvironment userProgramEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets this process's environment with JPEGMEM taken out, so that setting does not
    // pass on to whatever the desktop opens.
    environment.remove(QStringLiteral("JPEGMEM"));
    return environment;
}

bool openUrl(const QUrl& url)
{
    // A relative address beginning with "-" would be taken for an option.
    const std::optional<QString> opener = ProgramSearch::resolve(QStringLiteral("xdg-open"));
    // False without xdg-open on the search path, and for a relative URL; true only means the
    // opener started, not that anything opened the item.
    if (!opener || url.isRelative())
        return false;
    // Detached, as the desktop starts it: the application lives on after Brimstack.
    QProcess process;
    // The resolved path is moved under the sysroot when one is set; see Paths::underSysroot.
    process.setProgram(Paths::underSysroot(*opener));
    process.setArguments({QString::fromLatin1(url.toEncoded())});
    process.setProcessEnvironment(userProgramEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

QString revealFailedMessage(const QString& path)
{
    return QStringLiteral("Could not show ") + quotedName(path)
        + QStringLiteral(": no file manager answered and its folder could not be opened.");
}

QString openFailedMessage(const QString& path)
{
    return QStringLiteral("Could not open ") + quotedName(path) + QStringLiteral(": no app is set to open it.");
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
    // An empty list shows nothing and calls no callback.
    if (paths.isEmpty())
        return;
    const QString first = paths.first();
    // Without a bus no ShowItems call can be made, so the fallback runs at once, synchronously.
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
    // ShowItems takes the list of file URIs and a startup id, passed empty here.
    call << uris << QString();

    // Asynchronous, so that a file manager being started does not hold up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher is its own context and deletes itself after the reply, so nothing here has to
    // keep it; only an error reply falls back to the parent folder.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [first, failed = std::move(failed)](QDBusPendingCallWatcher* done) {
                         if (done->isError())
                             openParentFolder(first, failed);
                         done->deleteLater();
                     });
}

void open(const QString& path, Failed failed)
{
    if (!openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) && failed)
        failed(openFailedMessage(path));
}

void openSettingsPane(const QString& url)
{
    Q_UNUSED(url);
}

} // namespace Desktop
