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
    return [answers, calls](const QString& program, const QStringList& arguments) {
        if (calls)
            calls->append(QStringList{program} + arguments);
        return answers.value(arguments.join(u' '), PrivacyTools::Output{1, QString()});
    };
}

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

TEST(NetworksetupWiFi, FailuresBecomeTheErrorText)
{
    const PrivWiFi none = WiFiScan::fromNetworksetup(fakeTool({{QStringLiteral("-listallhardwareports"), {0, QStringLiteral("Hardware Port: Ethernet\nDevice: en0\n")}}}));
    EXPECT_EQ(none.error, QStringLiteral("This computer has no Wi\u2011Fi interface."));
    EXPECT_FALSE(none.interface.has_value());

    const PrivWiFi failed = WiFiScan::fromNetworksetup(fakeTool({
        {QStringLiteral("-listallhardwareports"), {0, QStringLiteral("Hardware Port: Wi-Fi\nDevice: en0\n")}},
        {QStringLiteral("-listpreferredwirelessnetworks en0"), {10, QStringLiteral("\n")}},
    }));
    EXPECT_EQ(failed.interface, QStringLiteral("en0"));
    EXPECT_EQ(failed.error, QString());
    EXPECT_TRUE(failed.error.has_value());
}

// The tool is named as the system root has it (on a user's machine, /usr/sbin/networksetup).
TEST(NetworksetupWiFi, ScriptQuotesEveryNameAndReportsEachStatus)
{
    const QString tool = u'\'' + Paths::underSysroot(QStringLiteral("/usr/sbin/networksetup")) + u'\'';
    EXPECT_EQ(WiFiForget::networksetupScript(QStringLiteral("en0"), {QStringLiteral("Bob's Phone"), QStringLiteral("$(touch x)")}),
              tool + QStringLiteral(" -removepreferredwirelessnetwork 'en0' 'Bob'\\''s Phone'; echo \"status $?\"\n")
                  + tool + QStringLiteral(" -removepreferredwirelessnetwork 'en0' '$(touch x)'; echo \"status $?\""));
}

TEST(NmcliFields, TerseEscapesAreUndone)
{
    EXPECT_EQ(WiFiScan::terseFields(QStringLiteral("Cafe\\: Free \\\\ Wifi:802-11-wireless")),
              (QStringList{QStringLiteral("Cafe: Free \\ Wifi"), QStringLiteral("802-11-wireless")}));
}

// A NetworkManager stand-in under the system root: the saved networks live in a
// file; "Office" can be deleted only by the administrator, "Locked" by nobody.
class NetworkManagerTest : public PrivacyFixture
{
protected:
    NetworkManagerTest()
    {
        saved = home.createFile(QStringLiteral("nm/saved"), QByteArray("Home Net\nBob's Phone\n$(touch x)\nCafe: Free \\ Wifi\nOffice\nLocked\n"));
        tool(QStringLiteral("/usr/bin/nmcli"), QByteArray(R"(
state=')") + saved.toUtf8() + QByteArray(R"('
esc() { sed 's/\\/\\\\/g; s/:/\\:/g'; }
case "$*" in
  "-t -f DEVICE,TYPE device") printf 'lo:loopback\nwlp2s0:wifi\n' ;;
  "-t -f NAME,TYPE connection show")
    printf 'Wired connection 1:802-3-ethernet\n'
    esc < "$state" | sed 's/$/:802-11-wireless/' ;;
  "-g GENERAL.CONNECTION device show wlp2s0") printf 'Cafe\\: Free \\\\ Wifi\n' ;;
  *)
    [ "$1 $2 $3" = "connection delete id" ] || exit 2
    if [ "$4" = Locked ] || { [ "$4" = Office ] && [ -z "$ADMIN" ]; }; then
      echo "Error: insufficient privileges."; exit 4
    fi
    grep -vxF -- "$4" "$state" > "$state.new"; mv "$state.new" "$state" ;;
esac
)"));
        scripts = std::make_shared<QStringList>();
        admin = [this, list = scripts](const QString& script) {
            list->append(script);
            QProcess shell;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ADMIN"), QStringLiteral("1"));
            shell.setProcessEnvironment(environment);
            shell.setWorkingDirectory(home.path());
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
            shell.waitForFinished();
            return Shell::AdminResult{shell.exitCode() == 0, QString::fromUtf8(shell.readAllStandardOutput()), false, {}};
        };
    }

    QString saved;
    std::shared_ptr<QStringList> scripts;
    WiFiForget::AdminRun admin;
};

// What the scan of the stand-in lists, its names unescaped.
void expectEverySavedNetwork(const PrivWiFi& wifi)
{
    EXPECT_EQ(wifi.interface, QStringLiteral("wlp2s0"));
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
    const QString nmcli = sysroot.path(QStringLiteral("usr/bin/nmcli"));
    ASSERT_TRUE(QFile::rename(nmcli, nmcli + QStringLiteral(".answers")));
    tool(QStringLiteral("/usr/bin/nmcli"),
         "echo \"Warning: nmcli (1.46.0) and NetworkManager (1.44.2) versions don't match. Restarting "
         "NetworkManager is advised.\" >&2\nexec '" + nmcli.toUtf8() + ".answers' \"$@\"\n");
    expectEverySavedNetwork(WiFiScan::scan());

    tool(QStringLiteral("/usr/bin/nmcli"), "echo 'Error: NetworkManager is not running.' >&2; exit 8\n");
    EXPECT_EQ(WiFiScan::scan().error, QStringLiteral("Saved networks can't be listed: NetworkManager's nmcli failed "
                                                     "(exit 8): Error: NetworkManager is not running."));
}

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
    EXPECT_TRUE(scripts->first().contains(QStringLiteral("connection delete id 'Office'")));
    EXPECT_TRUE(scripts->first().contains(QStringLiteral("connection delete id 'Locked'")));
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral("x"))));
}

TEST_F(NetworkManagerTest, NothingForgottenSaysWhy)
{
    WiFiForget::AdminRun cancelled = [](const QString&) {
        return Shell::AdminResult{false, QStringLiteral("Request dismissed"), true, {}};
    };
    const WiFiForget::Result result = WiFiForget::forget(WiFiScan::scan(), {QStringLiteral("Locked")}, PrivacyTools::runner(), cancelled);
    EXPECT_EQ(result.message, QStringLiteral("Networks were not changed: Request dismissed"));
    EXPECT_TRUE(result.wifi.networks.contains(QStringLiteral("Locked")));
}

TEST_F(NetworkManagerTest, AnAdminLineNeverRunsANetworkName)
{
    const QString script = WiFiForget::nmcliScript({QStringLiteral("$(touch x)"), QStringLiteral("Bob's Phone")});
    admin(script);
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral("x"))));
    EXPECT_FALSE(TestDir::readAll(saved).contains("Bob's Phone"));
}

TEST_F(NetworkManagerTest, NoNetworkManagerMeansNoInterface)
{
    QFile::remove(sysroot.path(QStringLiteral("usr/bin/nmcli")));
    EXPECT_EQ(WiFiScan::scan().error, QStringLiteral("This computer has no Wi\u2011Fi interface."));
}

} // namespace
