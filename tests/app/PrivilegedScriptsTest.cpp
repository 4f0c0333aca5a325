/*
 * Checks that every command named by the shell scripts the program runs as root is a shell
 * builtin, the helper executable, or a program under the fixed bin and sbin folders. This must
 * hold even when the sysroot folder holds fake copies of the tools. commandWords splits a script
 * into the commands it runs, isFixedSystemProgram judges each one, and
 * expectOnlyFixedSystemPrograms also fails on a script in which no command is found.
 */
#include "platform/desktop/MaintenanceCommands.h"
#include "privacy/WiFiForget.h"
#include "privacy/WiFiScan.h"
#include "removal/AdminHelper.h"
#include "removal/AdminScript.h"
#include "removal/Exclusions.h"
#include "startup/StartupRemoval.h"
#include "support/ScriptPrograms.h"
#include "support/SystemRoot.h"
#include "support/TestSettings.h"
#include "uninstaller/UninstallPlan.h"
#include "util/Shell.h"

#include <gtest/gtest.h>

namespace {

// What the shell itself does, without starting a program.
const QStringList kShellBuiltins{QStringLiteral("["), QStringLiteral("test"), QStringLiteral("echo"),
                                 QStringLiteral("true"), QStringLiteral("false")};

// A command a script run as root may name: a builtin of the shell, a program at a
// fixed path in the system's own folders, or this program itself as the helper.
bool isFixedSystemProgram(const QString& command)
{
    // The helper is allowed only by exact match with its executable path.
    if (kShellBuiltins.contains(command) || command == AdminHelper::executable())
        return true;
    for (const char* folder : {"/bin/", "/sbin/", "/usr/bin/", "/usr/sbin/"}) {
        // The folder is matched with its trailing slash, and any "/.." is refused, so a path that
        // climbs out of /usr/bin fails; "/tmp/sysroot/usr/bin/nmcli" fails because it starts with
        // none of the folders.
        if (command.startsWith(QLatin1String(folder)) && !command.contains(QStringLiteral("/..")))
            return true;
    }
    return false;
}

void expectOnlyFixedSystemPrograms(const QString& what, const QString& script)
{
    const QStringList commands = commandWords(script);
    // An empty list fails, so a script in which nothing is found cannot pass for want of commands.
    EXPECT_FALSE(commands.isEmpty()) << what.toStdString();
    for (const QString& command : commands)
        EXPECT_TRUE(isFixedSystemProgram(command)) << what.toStdString() << " runs " << command.toStdString();
}

TEST(ScriptPrograms, FindsEveryCommandOfAScript)
{
    // Expected: assignments and redirections are skipped, commands follow ;, &&, |, || and
    // newlines, a command substitution counts in the order it appears, and the quoted text given
    // to /bin/sh -c is not split.
    EXPECT_EQ(commandWords(QStringLiteral("A=1 nmcli 'x y' 2>/dev/null; [ \"$(readlink /p)\" = 'b' ] && sed 's/)/ /' f "
                                          "| cut -f1 || /bin/sh -c 'rm x' </dev/null >&2\necho \"status $?\"")),
              (QStringList{QStringLiteral("nmcli"), QStringLiteral("["), QStringLiteral("readlink"), QStringLiteral("sed"),
                           QStringLiteral("cut"), QStringLiteral("/bin/sh"), QStringLiteral("echo")}));
    EXPECT_FALSE(isFixedSystemProgram(QStringLiteral("nmcli")));
    EXPECT_FALSE(isFixedSystemProgram(QStringLiteral("/tmp/sysroot/usr/bin/nmcli")));
}

// BRIMSTACK_SYSROOT points at a folder the user can write, holding every tool these
// scripts name: none of them is run from there as root.
TEST(PrivilegedScripts, NameOnlyTheSystemsOwnProgramsWhateverTheSysrootSays)
{
    // Each tool the scripts name is planted under the sysroot as a small shell script, so a script
    // that resolved tools through it would name a path outside the fixed folders.
    SystemRoot root;
    for (const QString& tool : {QStringLiteral("usr/bin/nmcli"), QStringLiteral("usr/sbin/networksetup"),
                                QStringLiteral("bin/launchctl"), QStringLiteral("usr/bin/updatedb"),
                                QStringLiteral("usr/bin/resolvectl")})
        root.createFile(tool, QByteArray("#!/bin/sh\n"));
    const AdminScript::Context context{1700000000, 501, 20};

    expectOnlyFixedSystemPrograms(QStringLiteral("Wi-Fi forget (NetworkManager)"),
                                  WiFiForget::nmcliScript({QStringLiteral("0c1d2e3f-4a5b-4c6d-8e7f-000000000001")}));
    expectOnlyFixedSystemPrograms(QStringLiteral("Wi-Fi forget (networksetup)"),
                                  WiFiForget::networksetupScript(QStringLiteral("en0"), {QStringLiteral("Cafe")}));

    StartupItem daemon;
    daemon.label = QStringLiteral("x.daemon");
    daemon.plist = root.createFile(QStringLiteral("Library/LaunchDaemons/x.daemon.plist"), QByteArray("<plist/>"));
    daemon.scope = StartupItem::Scope::daemon;
    const AdminScript startup = StartupRemoval::adminScript(daemon, testSettings().exclusions, context);
    // The daemon's item must be in the script, so the script checked is more than a bare frame.
    ASSERT_TRUE(startup.itemLines.value(0).inScript);
    expectOnlyFixedSystemPrograms(QStringLiteral("Startup removal"), startup.text);
    expectOnlyFixedSystemPrograms(QStringLiteral("Startup bootout"),
                                  QStringLiteral("/bin/launchctl bootout system ") + Shell::quote(daemon.plist));

    UninstallPlan::Facts facts;
    facts.app.name = QStringLiteral("Example");
    facts.chosen = {Footprint{{}, daemon.plist, 10, Footprint::Kind::daemon, true},
                    Footprint{{}, root.path(QStringLiteral("Library/LaunchAgents/x.agent.plist")), 10,
                              Footprint::Kind::systemAgent, true}};
    facts.processes = {RecordedProcess{412, QStringLiteral("root"), QStringLiteral("/Applications/Example.app/x"), 7000}};
    const UninstallPlan::Parts parts = UninstallPlan::build(facts);
    // Each prelude line is checked alone here and again inside the full administrator pass below.
    ASSERT_EQ(parts.adminPrelude.size(), 3);
    for (const QString& line : parts.adminPrelude)
        expectOnlyFixedSystemPrograms(QStringLiteral("Uninstaller prelude"), line);
    expectOnlyFixedSystemPrograms(QStringLiteral("Administrator pass"),
                                  AdminScript::build(parts.items, parts.adminPrelude, true, testSettings().exclusions, context).text);

    // Each maintenance task's command line is checked the same way.
    for (const char* task : {"ram", "dns", "spotlight"})
        expectOnlyFixedSystemPrograms(QString::fromLatin1(task), MaintenanceCommands::of(QLatin1String(task)).line);
}

} // namespace
