/*
 * Tests reading saved Wi‑Fi networks and forgetting them, through networksetup and through
 * NetworkManager's nmcli. The networksetup cases give WiFiScan a fake runner that looks up canned
 * output by argument list. The nmcli cases install a shell script as nmcli under the fixture's
 * system root. That script keeps its profiles in a file, so a deletion shows in every later call.
 * Forget first deletes as the user, then passes the refused profiles to an admin callback. The
 * callback records each script and runs it through /bin/sh with ADMIN set.
 */
#include "PrivacyFixture.h"

#include "platform/files/Paths.h"
#include "privacy/WiFiForget.h"
#include "privacy/WiFiScan.h"

#include <QProcess>

namespace {

using Calls = QList<QStringList>;

// Answers each call with the output given for its arguments.
PrivacyTools::Runner fakeTool(const QMap<QString, PrivacyTools::Output>& answers, Calls* calls = nullptr)
{
    // The answers are captured by value, so the runner outlives the map argument. When calls is
    // given, every call is logged as its program followed by its arguments.
    return [answers, calls](const QString& program, const QStringList& arguments) {
        if (calls)
            calls->append(QStringList{program} + arguments);
        // The key is the arguments joined by single spaces, without the program. A call with no
        // answer gets exit 1 and empty output, so a missing entry looks like a failing tool.
        return answers.value(arguments.join(u' '), PrivacyTools::Output{1, QString()});
    };
}

// The expected port is en1, the trimmed Device after the AirPort port; en9 has no port and en0 is
// Ethernet. Of the preferred list, only "Home " and "Cafe" are expected. The header, the blank
// tabbed line and the untabbed "not a name" drop out, and the trailing space on "Home " stays.
TEST(NetworksetupWiFi, ReadsThePortThePreferredListAndTheCurrentNetwork)
{
    const PrivWiFi wifi = WiFiScan::fromNetworksetup(fakeTool({
        {QStringLiteral("-listallhardwareports"),
         {0, QStringLiteral("Device: en9\n\nHardware Port: Ethernet\nDevice: en0\n\nHardware Port: AirPort\nDevice:  en1 \n")}},
        {QStringLiteral("-listpreferredwirelessnetworks en1"),
         {0, QStringLiteral("\tPreferred networks on en1:\n\tHome \n\t\nnot a name\n\tCafe\n")}},
        {QStringLiteral("-getairportnetwork en1"), {0, QStringLiteral("Current Wi-Fi Network: Cafe\n")}},
    }));
    EXPECT_EQ(wifi.interface, QStringLiteral("en1"));
    EXPECT_EQ(wifi.networks, (QStringList{QStringLiteral("Home "), QStringLiteral("Cafe")}));
    EXPECT_EQ(wifi.current, QStringLiteral("Cafe"));
    EXPECT_FALSE(wifi.error.has_value());
}

// With no Wi‑Fi port there is error text and no interface.
TEST(NetworksetupWiFi, FailuresBecomeTheErrorText)
{
    const PrivWiFi none = WiFiScan::fromNetworksetup(fakeTool({{QStringLiteral("-listallhardwareports"), {0, QStringLiteral("Hardware Port: Ethernet\nDevice: en0\n")}}}));
    EXPECT_EQ(none.error, QStringLiteral("This computer has no Wi\u2011Fi interface."));
    EXPECT_FALSE(none.interface.has_value());

    // When the preferred list fails with exit 10, the interface is still reported. The error is
    // present but empty, so has_value, not the text, tells failure from success.
    const PrivWiFi failed = WiFiScan::fromNetworksetup(fakeTool({
        {QStringLiteral("-listallhardwareports"), {0, QStringLiteral("Hardware Port: Wi-Fi\nDevice: en0\n")}},
        {QStringLiteral("-listpreferredwirelessnetworks en0"), {10, QStringLiteral("\n")}},
    }));
    EXPECT_EQ(failed.interface, QStringLiteral("en0"));
    EXPECT_EQ(failed.error, QString());
    EXPECT_TRUE(failed.error.has_value());
}

// A script run as root names the system's own tool, whatever BRIMSTACK_SYSROOT says.
TEST(NetworksetupWiFi, ScriptQuotesEveryNameAndReportsEachStatus)
{
    // The tool path is fixed and quoted. Every name is single-quoted, with an embedded quote
    // written as '\''. Each command is followed by an echo of its exit status, and the lines are
    // joined by newlines with none after the last.
    const QString tool = QStringLiteral("'/usr/sbin/networksetup'");
    EXPECT_EQ(WiFiForget::networksetupScript(QStringLiteral("en0"), {QStringLiteral("Bob's Phone"), QStringLiteral("$(touch x)")}),
              tool + QStringLiteral(" -removepreferredwirelessnetwork 'en0' 'Bob'\\''s Phone'; echo \"status $?\"\n")
                  + tool + QStringLiteral(" -removepreferredwirelessnetwork 'en0' '$(touch x)'; echo \"status $?\""));
}

// In terse output, "\:" stays inside a field and "\\" becomes one backslash. Only a bare colon
// splits fields.
TEST(NmcliFields, TerseEscapesAreUndone)
{
    EXPECT_EQ(WiFiScan::terseFields(QStringLiteral("Cafe\\: Free \\\\ Wifi:802-11-wireless")),
              (QStringList{QStringLiteral("Cafe: Free \\ Wifi"), QStringLiteral("802-11-wireless")}));
}

QString uuidOf(int profile)
{
    // The profile number is zero-padded to twelve decimal digits, so 7 ends the UUID in
    // 000000000007.
    return QStringLiteral("0c1d2e3f-4a5b-4c6d-8e7f-%1").arg(profile, 12, 10, QLatin1Char('0'));
}

// A NetworkManager stand-in under the system root: the saved profiles live in a
// file, one "UUID TYPE NAME" a line; it logs each profile it deletes. "Office" can
// be deleted only by the administrator, "Locked" by nobody; a wired profile and a VPN
// profile share the names of two Wi-Fi networks.
class NetworkManagerTest : public PrivacyFixture
{
protected:
    NetworkManagerTest()
    {
        const QStringList profiles{
            uuidOf(1) + QStringLiteral(" 802-3-ethernet Home Net"),  uuidOf(2) + QStringLiteral(" 802-11-wireless Home Net"),
            uuidOf(3) + QStringLiteral(" 802-11-wireless Bob's Phone"), uuidOf(4) + QStringLiteral(" 802-11-wireless $(touch x)"),
            uuidOf(5) + QStringLiteral(" 802-11-wireless Cafe: Free \\ Wifi"), uuidOf(6) + QStringLiteral(" vpn Office"),
            uuidOf(7) + QStringLiteral(" 802-11-wireless Office"),      uuidOf(8) + QStringLiteral(" 802-11-wireless Locked"),
        };
        // A trailing newline is needed: the shell's read loop would drop a last line without one.
        saved = home.createFile(QStringLiteral("nm/saved"), (profiles.join(u'\n') + u'\n').toUtf8());
        deleted = home.path(QStringLiteral("nm/deleted"));
        // The script dispatches on all its arguments joined. For connection show, it escapes
        // backslashes before colons, as nmcli's terse mode does. A delete looks up the name by
        // UUID, using cut -f3- to keep spaces. "Locked", or "Office" without ADMIN, exits 4.
        // Otherwise it logs the UUID and rewrites the state file without that line; any other call
        // exits 2.
        tool(QStringLiteral("/usr/bin/nmcli"), QByteArray(R"sh(
state=')sh") + saved.toUtf8() + QByteArray(R"sh('
case "$*" in
  "-t -f DEVICE,TYPE device") printf 'lo:loopback\nwlp2s0:wifi\n' ;;
  "-t -f NAME,UUID,TYPE connection show")
    while IFS=' ' read -r uuid type name; do
      printf '%s:%s:%s\n' "$(printf '%s' "$name" | sed 's/\\/\\\\/g; s/:/\\:/g')" "$uuid" "$type"
    done < "$state" ;;
  "-g GENERAL.CONNECTION device show wlp2s0") printf 'Cafe\\: Free \\\\ Wifi\n' ;;
  *)
    [ "$1 $2 $3" = "connection delete uuid" ] || exit 2
    name=$(grep -e "^$4 " "$state" | cut -d' ' -f3-)
    if [ "$name" = Locked ] || { [ "$name" = Office ] && [ -z "$ADMIN" ]; }; then
      echo "Error: insufficient privileges."; exit 4
    fi
    echo "$4" >> ')sh") + deleted.toUtf8() + QByteArray(R"sh('
    grep -v -e "^$4 " "$state" > "$state.new"; mv "$state.new" "$state" ;;
esac
)sh"));
        // The list sits behind a shared_ptr so the copy captured by the lambda and the fixture's
        // member point to the same recorded scripts.
        scripts = std::make_shared<QStringList>();
        // The script names the system's own nmcli: the runner stands the test's in
        // for it, as a test injects any other program.
        admin = [this, list = scripts](const QString& script) {
            list->append(script);
            QString injected = script;
            // The swap works only because the script quotes the system path exactly as
            // Shell::quote does.
            injected.replace(Shell::quote(WiFiScan::kNmcli), Shell::quote(sysroot.path(QStringLiteral("usr/bin/nmcli"))));
            QProcess shell;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ADMIN"), QStringLiteral("1"));
            shell.setProcessEnvironment(environment);
            // If a name were ever executed, "$(touch x)" would create x in home, which the tests
            // check for.
            shell.setWorkingDirectory(home.path());
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), injected});
            shell.waitForFinished();
            // Success means exit 0, and standard output carries the script's status lines.
            return Shell::AdminResult{shell.exitCode() == 0, QString::fromUtf8(shell.readAllStandardOutput()), false, {}};
        };
    }

    QStringList deletedProfiles() const { return QString::fromUtf8(TestDir::readAll(deleted)).split(u'\n', Qt::SkipEmptyParts); }

    QString saved;
    QString deleted;
    std::shared_ptr<QStringList> scripts;
    WiFiForget::AdminRun admin;
};

// What the scan of the stand-in lists, its names unescaped.
void expectEverySavedNetwork(const PrivWiFi& wifi)
{
    // lo is loopback, so wlp2s0 is the only Wi‑Fi device.
    EXPECT_EQ(wifi.interface, QStringLiteral("wlp2s0"));
    // Only 802-11-wireless profiles are listed, in file order. "Home Net" and "Office" appear once
    // each, because their Ethernet and VPN twins are excluded.
    EXPECT_EQ(wifi.networks, (QStringList{QStringLiteral("Home Net"), QStringLiteral("Bob's Phone"), QStringLiteral("$(touch x)"),
                                          QStringLiteral("Cafe: Free \\ Wifi"), QStringLiteral("Office"), QStringLiteral("Locked")}));
    EXPECT_EQ(wifi.current, QStringLiteral("Cafe: Free \\ Wifi"));
    EXPECT_FALSE(wifi.error.has_value());
}

TEST_F(NetworkManagerTest, ScanListsSavedWirelessNetworksWithTheirNamesUnescaped)
{
    expectEverySavedNetwork(WiFiScan::scan());
}

// nmcli warns on standard error when it and NetworkManager differ in version: the
// warning is no part of its answer, and a failure is named by what it wrote there.
TEST_F(NetworkManagerTest, AWarningOnStandardErrorIsNoPartOfTheAnswer)
{
    // A wrapper writes a version warning to standard error, then execs the renamed answering
    // script with the same arguments. The scan must come out unchanged.
    const QString nmcli = sysroot.path(QStringLiteral("usr/bin/nmcli"));
    ASSERT_TRUE(QFile::rename(nmcli, nmcli + QStringLiteral(".answers")));
    tool(QStringLiteral("/usr/bin/nmcli"),
         "echo \"Warning: nmcli (1.46.0) and NetworkManager (1.44.2) versions don't match. Restarting "
         "NetworkManager is advised.\" >&2\nexec '" + nmcli.toUtf8() + ".answers' \"$@\"\n");
    expectEverySavedNetwork(WiFiScan::scan());

    // The expected error carries the exit code and what nmcli wrote to standard error.
    tool(QStringLiteral("/usr/bin/nmcli"), "echo 'Error: NetworkManager is not running.' >&2; exit 8\n");
    EXPECT_EQ(WiFiScan::scan().error, QStringLiteral("Saved networks can't be listed: NetworkManager's nmcli failed "
                                                     "(exit 8): Error: NetworkManager is not running."));
}

// The user deletes Bob's Phone and $(touch x). "Office" and "Locked" are refused with exit 4 and
// retried in one admin script, where only Office succeeds.
TEST_F(NetworkManagerTest, ForgetDeletesAsTheUserThenAsAdministratorAndReportsWhatStayed)
{
    const PrivWiFi before = WiFiScan::scan();
    const WiFiForget::Result result = WiFiForget::forget(
        before, {QStringLiteral("Bob's Phone"), QStringLiteral("$(touch x)"), QStringLiteral("Office"), QStringLiteral("Locked")},
        PrivacyTools::runner(), admin);
    EXPECT_EQ(result.message, QStringLiteral("Forgot 3 network(s): Bob's Phone, $(touch x), Office. Still saved: Locked."));
    EXPECT_EQ(result.wifi.networks,
              (QStringList{QStringLiteral("Home Net"), QStringLiteral("Cafe: Free \\ Wifi"), QStringLiteral("Locked")}));
    ASSERT_EQ(scripts->size(), 1); // one password prompt for the two refused
    // The admin script deletes by quoted UUID, never by name, and has no trailing newline.
    EXPECT_EQ(scripts->first(), QStringLiteral("'/usr/bin/nmcli' connection delete uuid '%1'; echo \"status $?\"\n"
                                               "'/usr/bin/nmcli' connection delete uuid '%2'; echo \"status $?\"")
                                    .arg(uuidOf(7), uuidOf(8)));
    // The deletion log reads UUIDs 3 and 4 from the user, then 7 from the administrator.
    EXPECT_EQ(deletedProfiles(), (QStringList{uuidOf(3), uuidOf(4), uuidOf(7)}));
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral("x"))));
}

// A network's name is whatever an access point says: a VPN or wired profile of the
// same name is never deleted with the Wi-Fi profile, as the user nor as root.
TEST_F(NetworkManagerTest, ForgettingANetworkDeletesOnlyItsWiFiProfile)
{
    const PrivWiFi before = WiFiScan::scan();
    // Profiles map each name to its Wi‑Fi UUIDs only.
    EXPECT_EQ(before.profiles.values(QStringLiteral("Office")), QStringList{uuidOf(7)});
    EXPECT_EQ(before.profiles.values(QStringLiteral("Home Net")), QStringList{uuidOf(2)});
    const WiFiForget::Result result =
        WiFiForget::forget(before, {QStringLiteral("Office"), QStringLiteral("Home Net")}, PrivacyTools::runner(), admin);
    EXPECT_EQ(result.message, QStringLiteral("Forgot 2 network(s): Office, Home Net."));
    // "Home Net" (UUID 2) goes as the user first; "Office" (UUID 7) follows from the admin script,
    // even though it was asked for first.
    EXPECT_EQ(deletedProfiles(), (QStringList{uuidOf(2), uuidOf(7)}));
    const QByteArray left = TestDir::readAll(saved);
    EXPECT_TRUE(left.contains((uuidOf(6) + QStringLiteral(" vpn Office")).toUtf8()));
    EXPECT_TRUE(left.contains((uuidOf(1) + QStringLiteral(" 802-3-ethernet Home Net")).toUtf8()));

    // A profile that is no Wi-Fi profile by the time of the forget (a stale scan
    // naming it so) is left alone.
    PrivWiFi stale = WiFiScan::scan();
    // The stale scan gives "Bob's Phone" the VPN profile's UUID 6. The forget still deletes only
    // UUID 3 and leaves the VPN profile in the file.
    stale.profiles.insert(QStringLiteral("Bob's Phone"), uuidOf(6));
    WiFiForget::forget(stale, {QStringLiteral("Bob's Phone")}, PrivacyTools::runner(), admin);
    EXPECT_EQ(deletedProfiles(), (QStringList{uuidOf(2), uuidOf(7), uuidOf(3)}));
    EXPECT_TRUE(TestDir::readAll(saved).contains((uuidOf(6) + QStringLiteral(" vpn Office")).toUtf8()));
}

TEST_F(NetworkManagerTest, NothingForgottenSaysWhy)
{
    // This cancelled admin run returns its text and deletes nothing.
    WiFiForget::AdminRun cancelled = [](const QString&) {
        return Shell::AdminResult{false, QStringLiteral("Request dismissed"), true, {}};
    };
    const WiFiForget::Result result = WiFiForget::forget(WiFiScan::scan(), {QStringLiteral("Locked")}, PrivacyTools::runner(), cancelled);
    // The message is the admin output after a fixed prefix, and "Locked" stays in the list.
    EXPECT_EQ(result.message, QStringLiteral("Networks were not changed: Request dismissed"));
    EXPECT_TRUE(result.wifi.networks.contains(QStringLiteral("Locked")));
}

TEST_F(NetworkManagerTest, AnAdminLineNeverRunsANetworkName)
{
    // A name passed where a UUID belongs is only quoted text. The next line, for UUID 3, still
    // runs and deletes Bob's Phone.
    const QString script = WiFiForget::nmcliScript({QStringLiteral("$(touch x)"), uuidOf(3)});
    admin(script);
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral("x"))));
    EXPECT_FALSE(TestDir::readAll(saved).contains("Bob's Phone"));
}

TEST_F(NetworkManagerTest, NoNetworkManagerMeansNoInterface)
{
    // Without nmcli, the scan gives the same no-interface text as the networksetup case.
    QFile::remove(sysroot.path(QStringLiteral("usr/bin/nmcli")));
    EXPECT_EQ(WiFiScan::scan().error, QStringLiteral("This computer has no Wi\u2011Fi interface."));
}

} // namespace
