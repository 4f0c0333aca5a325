/*
 * Removes one startup item off the main thread and returns a one-line outcome. remove picks the
 * route by scope. The user's own items get a launchctl bootout (desktop entries skip it) and go
 * straight to the Trash. A system autostart entry is masked by an entry in the user's autostart
 * folder. Any other system item goes through the administrator script built by adminScript, whose
 * outcome AdminPass reads. Both file-moving routes check Protection first.
 */
#include "startup/StartupRemoval.h"

#include "platform/desktop/AutostartOverride.h"
#include "platform/files/Trash.h"
#include "platform/places/StartupPlaces.h"
#include "removal/AdminPass.h"
#include "removal/Protection.h"

#include <QFileInfo>

namespace StartupRemoval {

namespace {

// The same message serves both routes that would move a file.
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
        // A user-scope item always gets the "gui/UID" domain here, for example "gui/501".
        services.run(QStringLiteral("/bin/launchctl"),
                     {QStringLiteral("bootout"), domain(item.scope, uid), item.plist});
    }
    const Trash::Result trashed = Trash::moveToTrash(item.plist);
    // qt_error_string turns the trash error code into the system's text.
    if (!trashed.ok())
        return QStringLiteral("Could not remove ") + item.label + QStringLiteral(": ") + qt_error_string(trashed.error);
    return item.label + QStringLiteral(" removed.");
}

// A system-wide autostart entry belongs to a package and starts for every user:
// it is hidden for this user by an entry of the same name in the user's folder.
QString hideForUser(const StartupItem& item)
{
    // The override keeps the system entry's file name, so it shadows that entry for this user
    // only.
    const QString folder = StartupPlaces::userAutostartFolder();
    const QString name = QFileInfo(item.plist).fileName();
    // hide returns an error text on failure and nothing on success.
    if (const std::optional<QString> error = AutostartOverride::hide(folder, name, item.label))
        return QStringLiteral("Could not remove ") + item.label + QStringLiteral(": ") + *error;
    return item.label + QStringLiteral(" removed. It will not start again.");
}

QString removeSystem(const StartupItem& item, const StartupModel::Services& services, const Exclusions& exclusions,
                     uint uid)
{
    if (Protection::isLocked(item.plist))
        return lockedMessage(item);
    // The caller's uid replaces the current one, so the bootout domain names the user who asked.
    AdminScript::Context context = AdminScript::Context::current();
    context.uid = uid;
    const AdminScript script = adminScript(item, exclusions, context);
    std::optional<Shell::AdminResult> run;
    // The shell runs only when the item's line made it into the script. When the item is held
    // back, run stays empty and AdminPass reads the outcome from the script alone.
    if (!script.itemLines.isEmpty() && script.itemLines[0].inScript)
        run = services.runAdmin(script.text, script.input);
    const AdminPass::Result moved = AdminPass::read(script, run, QStringLiteral("Startup"));
    // Anything reported as removed counts as success, since the script carries this one item only.
    if (!moved.removed.isEmpty())
        return item.label + QStringLiteral(" removed. It will not start again.");
    // A failed shell run's own message takes precedence over what AdminPass gathered.
    if (run && !run->ok)
        return QStringLiteral("Not removed: ") + run->message;
    return QStringLiteral("Not removed: ") + moved.message.value_or(QStringLiteral("The command failed."));
}

} // namespace

QString domain(StartupItem::Scope scope, uint uid)
{
    // For example, a daemon gives "system" and a system agent with uid 501 gives "gui/501".
    return scope == StartupItem::Scope::daemon ? QStringLiteral("system") : QStringLiteral("gui/") + QString::number(uid);
}

AdminScript adminScript(const StartupItem& item, const Exclusions& exclusions, const AdminScript::Context& context)
{
    // One plan entry, the item's file, marked as needing the administrator.
    PlanItem file;
    file.url = QUrl::fromLocalFile(item.plist);
    file.needsAdmin = true;
    // The path is shell-quoted, and stderr is dropped so an item that is not loaded adds no noise.
    const QString bootout = QStringLiteral("/bin/launchctl bootout %1 %2 2>/dev/null")
                                .arg(domain(item.scope, context.uid), Shell::quote(item.plist));
    return AdminScript::build({file}, {bootout}, true, exclusions, context);
}

QString remove(const StartupItem& item, const StartupModel::Services& services, const Exclusions& exclusions,
               uint uid)
{
    // The order matters: user scope is tested first, so a user's desktop entry is trashed, and
    // only non-user desktop entries reach hideForUser.
    if (item.scope == StartupItem::Scope::user)
        return removeOwn(item, services, uid);
    if (item.isSystemAutostartEntry())
        return hideForUser(item);
    return removeSystem(item, services, exclusions, uid);
}

} // namespace StartupRemoval
