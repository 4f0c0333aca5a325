#include "startup/StartupRemoval.h"

#include "platform/desktop/AutostartOverride.h"
#include "platform/files/FS.h"
#include "platform/places/StartupPlaces.h"
#include "removal/Protection.h"

#include <QFileInfo>

namespace StartupRemoval {

namespace {

constexpr int maxNameAttempts = 1000;

// "x.agent.plist", "x.agent 2.plist", "x.agent 3.plist", …
QString candidateName(const QString& name, int attempt)
{
    if (attempt == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString number = u' ' + QString::number(attempt);
    return dot <= 0 ? name + number : name.left(dot) + number + name.mid(dot);
}

QString lockedMessage(const StartupItem& item)
{
    return QStringLiteral("Not removed: ") + item.label + QStringLiteral(" lies in a protected folder.");
}

// A launch agent may not be loaded: whatever launchctl says, the file goes.
QString removeOwn(const StartupItem& item, const StartupModel::Services& services, uint uid)
{
    if (Protection::isLocked(item.plist))
        return lockedMessage(item);
    if (!item.isDesktopEntry()) {
        services.run(QStringLiteral("/bin/launchctl"),
                     {QStringLiteral("bootout"), domain(item.scope, uid), item.plist});
    }
    const Trash::Result trashed = Trash::moveToTrash(item.plist);
    if (!trashed.ok())
        return QStringLiteral("Could not remove ") + item.label + QStringLiteral(": ") + qt_error_string(trashed.error);
    return item.label + QStringLiteral(" removed.");
}

// A system-wide autostart entry belongs to a package and starts for every user:
// it is hidden for this user by an entry of the same name in the user's folder.
QString hideForUser(const StartupItem& item)
{
    const QString folder = StartupPlaces::userAutostartFolder();
    const QString name = QFileInfo(item.plist).fileName();
    if (const std::optional<QString> error = AutostartOverride::hide(folder, name, item.label))
        return QStringLiteral("Could not remove ") + item.label + QStringLiteral(": ") + *error;
    return item.label + QStringLiteral(" removed. It will not start again.");
}

QString removeSystem(const StartupItem& item, const StartupModel::Services& services, uint uid)
{
    if (Protection::isLocked(item.plist))
        return lockedMessage(item);
    const Trash::Reservation destination = reserveTrashName(item.plist);
    if (!destination.isValid())
        return QStringLiteral("Not removed: there is no free name for it in the Trash.");
    const Shell::AdminResult result = services.runAdmin(adminLine(item, destination.trashedPath, uid));
    if (result.ok)
        return item.label + QStringLiteral(" removed. It will not start again.");
    // The name stays taken by an item that moved although the line failed after.
    if (!FS::exists(destination.trashedPath))
        Trash::release(destination);
    return QStringLiteral("Not removed: ") + result.message;
}

} // namespace

QString domain(StartupItem::Scope scope, uint uid)
{
    return scope == StartupItem::Scope::daemon ? QStringLiteral("system") : QStringLiteral("gui/") + QString::number(uid);
}

QString adminLine(const StartupItem& item, const QString& destination, uint uid)
{
    const QString plist = Shell::quote(item.plist);
    const QString move = QStringLiteral("/bin/mv -n -T -- %1 %2 && test ! -e %1").arg(plist, Shell::quote(destination));
    return QStringLiteral("/bin/launchctl bootout %1 %2 2>/dev/null; ").arg(domain(item.scope, uid), plist) + move;
}

Trash::Reservation reserveTrashName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        const Trash::Reservation reservation = Trash::reserve(path, candidateName(name, attempt));
        if (reservation.isValid())
            return reservation;
    }
    return {};
}

QString remove(const StartupItem& item, const StartupModel::Services& services, uint uid)
{
    if (item.scope == StartupItem::Scope::user)
        return removeOwn(item, services, uid);
    if (item.isSystemAutostartEntry())
        return hideForUser(item);
    return removeSystem(item, services, uid);
}

} // namespace StartupRemoval
