#include "devtools/DevReaders.h"
#include "privacy/PermissionScan.h"
#include "privacy/PrivacyTools.h"
#include "privacy/WiFiScan.h"
#include "support/FakeTool.h"
#include "support/QtPrinters.h"
#include "support/SystemRoot.h"
#include "updater/Brew.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Every tool a screen reports on, ended every way a tool can end without an answer:
// each gives the one line that says which, never the text of an empty answer.
namespace {

using namespace std::chrono_literals;

// How the fake tool ends, and the words that follow the tool's name for it.
struct Ending
{
    const char* label;
    const char* lines; // the tool's shell lines; none: it cannot be started
    const char* words;
};

const Ending kEndings[] = {
    {"NotStarted", nullptr, "couldn't be started (No such file or directory)"},
    {"TimeOut", "exec sleep 30", "didn't finish: it was stopped after 3 s"},
    {"OutputCap", "exec yes 0123456789abcdef", "didn't finish: its output passed %1 MB"},
    {"Signal", "kill -TERM $$", "didn't finish: it ended on signal 15"},
    {"Unreadable", "echo 'not the answer asked for'", "gave unreadable output"},
    {"ExitStatus", "exit 8", "failed (exit 8)"},
};

// A temporary home and system root with the tools a reader runs beside the one on trial.
struct Machine
{
    Machine() { home.becomeHome(); }
    TestDir home;
    SystemRoot sysroot;
};

// One tool a screen reports on: where it is, the command line on trial, what the
// other command lines answer, what the screen shows, and the empty answer's text.
struct ToolCase
{
    const char* label;
    QString tool;
    QString args;
    std::function<void(Machine&, FakeTool&)> setUp;
    std::function<QString()> shown;
    QString sentence; // "%1": the ending's words
    int capMB;
    QString empty;
    // Endings this reader words in a text of its own.
    std::map<QString, QString> ownTexts = {};
};

const QString kNmcli = QStringLiteral("/usr/bin/nmcli");
const QString kBrew = QStringLiteral("/opt/homebrew/bin/brew");
const QString kDocker = QStringLiteral("/usr/local/bin/docker");

// The part of the Homebrew card's error line that names `query` (a brew that cannot
// start fails both).
std::function<QString()> brewError(const QString& query)
{
    return [query] {
        const std::optional<QString> error = Brew::outdated(3s).error;
        if (!error)
            return QStringLiteral("All Homebrew casks and formulae are up to date.");
        for (const QString& part : error->split(QStringLiteral("; "))) {
            if (part.startsWith(query + u' '))
                return part;
        }
        return *error;
    };
}

QString wifiLine()
{
    const PrivWiFi wifi = WiFiScan::fromNetworkManager(PrivacyTools::within(3s));
    return wifi.error.value_or(wifi.networks.isEmpty() ? QStringLiteral("No saved Wi\u2011Fi networks.") : QString());
}

QString permissionLine()
{
    const PermissionScan::Result result = PermissionScan::scan(PrivacyTools::within(3s));
    if (!result.failures.isEmpty())
        return result.failures.join(u'\n');
    return result.recorded ? QString() : QStringLiteral("This desktop keeps no per-app permission records.");
}

const std::vector<ToolCase>& toolCases()
{
    static const std::vector<ToolCase> cases = {
        {"BrewOutdatedCasks", kBrew, QStringLiteral("outdated --cask*"),
         [](Machine&, FakeTool& brew) { brew.answer(QStringLiteral("outdated --formula*"), "{\"formulae\": []}"); },
         brewError(QStringLiteral("brew outdated --cask")), QStringLiteral("brew outdated --cask %1"), 16,
         QStringLiteral("All Homebrew casks and formulae are up to date.")},
        {"BrewOutdatedFormulae", kBrew, QStringLiteral("outdated --formula*"),
         [](Machine&, FakeTool& brew) { brew.answer(QStringLiteral("outdated --cask*"), "{\"casks\": []}"); },
         brewError(QStringLiteral("brew outdated --formula")), QStringLiteral("brew outdated --formula %1"), 16,
         QStringLiteral("All Homebrew casks and formulae are up to date.")},
        {"BrewCleanup", kBrew, QStringLiteral("cleanup -n -s --prune=all"), [](Machine&, FakeTool&) {},
         [] { return DevReaders::readBrew(3).status.message; }, QStringLiteral("brew cleanup %1."), 16,
         QStringLiteral("Homebrew is already clean."),
         {{QStringLiteral("TimeOut"), QStringLiteral("Homebrew didn't answer in time.")},
          // Lines it does not know are no list of what would go: the run is clean.
          {QStringLiteral("Unreadable"), QString()}}},
        {"DockerInfo", kDocker, QStringLiteral("info*"), [](Machine&, FakeTool&) {},
         [] { return DevReaders::readDocker().status.message; }, QStringLiteral("docker info %1."), 16, QString(),
         {{QStringLiteral("TimeOut"), {}}, // a daemon that does not answer in 6 s: as not running
          {QStringLiteral("Unreadable"), QString()},
          {QStringLiteral("ExitStatus"),
           QStringLiteral("Docker is installed but not running. Start Docker to see what it can free.")}}},
        {"DockerSystemDf", kDocker, QStringLiteral("system df --format*"),
         [](Machine&, FakeTool& docker) { docker.answer(QStringLiteral("info*"), "27.0\n"); },
         [] { return DevReaders::readDocker().status.message; }, QStringLiteral("docker system df %1."), 16, QString(),
         {{QStringLiteral("NotStarted"), {}}, // `docker info` could not start either
          {QStringLiteral("TimeOut"), {}},    // its 30 s are not waited for here
          {QStringLiteral("Unreadable"), QStringLiteral("Couldn't read docker system df.")},
          {QStringLiteral("ExitStatus"), QStringLiteral("Couldn't read docker system df.")}}},
        {"NmcliDevices", kNmcli, QStringLiteral("-t -f DEVICE,TYPE device"), [](Machine&, FakeTool&) {}, wifiLine,
         QStringLiteral("Saved networks can't be listed: NetworkManager's nmcli %1."), 8,
         QStringLiteral("This computer has no Wi\u2011Fi interface.")},
        {"NmcliConnections", kNmcli, QStringLiteral("-t -f NAME,UUID,TYPE connection show"),
         [](Machine&, FakeTool& nmcli) {
             nmcli.answer(QStringLiteral("-t -f DEVICE,TYPE device"), "lo:loopback\nwlp2s0:wifi\n");
         },
         wifiLine, QStringLiteral("Saved networks can't be listed: NetworkManager's nmcli %1."), 8,
         QStringLiteral("No saved Wi\u2011Fi networks.")},
        {"FlatpakPermissions", QStringLiteral("/usr/bin/flatpak"), QStringLiteral("permissions"),
         [](Machine&, FakeTool&) {}, permissionLine, QStringLiteral("The permission store can't be read: flatpak %1."),
         8, QStringLiteral("This desktop keeps no per-app permission records.")},
        {"Sqlite3UserDatabase", QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("-json -readonly*"),
         [](Machine& machine, FakeTool&) {
             machine.home.createFile(QStringLiteral("Library/Application Support/com.apple.TCC/TCC.db"), 4096);
         },
         permissionLine, QStringLiteral("The user's permission database can't be read: sqlite3 %1."), 8,
         QStringLiteral("This desktop keeps no per-app permission records.")},
    };
    return cases;
}

struct Trial
{
    const ToolCase* tool;
    const Ending* ending;
};

void PrintTo(const Trial& trial, std::ostream* os)
{
    *os << trial.tool->label << '_' << trial.ending->label;
}

std::vector<Trial> trials()
{
    std::vector<Trial> all;
    for (const ToolCase& tool : toolCases()) {
        for (const Ending& ending : kEndings)
            all.push_back({&tool, &ending});
    }
    return all;
}

class FailedTool : public ::testing::TestWithParam<Trial>
{
};

TEST_P(FailedTool, SaysHowItEndedInOneLine)
{
    const ToolCase& tool = *GetParam().tool;
    const Ending& ending = *GetParam().ending;
    const auto own = tool.ownTexts.find(QString::fromUtf8(ending.label));
    if (own != tool.ownTexts.end() && own->second.isNull())
        GTEST_SKIP() << "not a failure this reader can meet in a test";

    Machine machine;
    FakeTool fake(machine.sysroot, tool.tool);
    tool.setUp(machine, fake);
    if (ending.lines)
        fake.run(tool.args, QString::fromUtf8(ending.lines));
    else
        machine.sysroot.createFile(tool.tool.mid(1), QByteArrayLiteral("#!/nonexistent/shell\n"));

    const QString expected = own != tool.ownTexts.end()
                                 ? own->second
                                 : tool.sentence.arg(QString::fromUtf8(ending.words).replace(QStringLiteral("%1"),
                                                                                             QString::number(tool.capMB)));
    const QString shown = tool.shown();
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(shown.contains(u'\n'));
    if (!tool.empty.isEmpty()) {
        EXPECT_NE(shown, tool.empty);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryToolEveryEnd, FailedTool, ::testing::ValuesIn(trials()),
                         [](const ::testing::TestParamInfo<Trial>& trial) {
                             return std::string(trial.param.tool->label) + '_' + trial.param.ending->label;
                         });

} // namespace
