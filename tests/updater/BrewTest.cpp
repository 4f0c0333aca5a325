/*
 * Checks how the updater reads Homebrew's JSON for outdated casks and formulae and for cask
 * artifacts, and which package names it passes on. It also checks the environment and place it
 * uses for brew and how it runs brew. The readers take byte arrays directly. The other tests put a
 * fake brew script in the fixture's system root through FakeBrew, set its answer for each argument
 * line, and then check the parsed items, the error text built per query and the calls the fake
 * recorded. Failures of the two outdated queries are joined with "; ", and unreadable output is an
 * error, never an empty list.
 */
#include "updater/Brew.h"

#include "FakeBrew.h"
#include "platform/processes/Homebrew.h"
#include "support/QtPrinters.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <QThreadPool>

// Lets gtest show a BrewItem as its id, installed -> current and a pinned mark when an expectation
// fails.
void PrintTo(const BrewItem& item, std::ostream* os)
{
    *os << item.id().toStdString() << ' ' << item.installed.toStdString() << " -> " << item.current.toStdString()
        << (item.pinned ? " pinned" : "");
}

namespace {

using namespace std::chrono_literals;
using BrewKind = BrewItem::Kind;

// Text before the JSON, versions as a list or as a string, an entry without a name, and values of
// the wrong types, each exercised by OutdatedPackages.
const QByteArray kCasks = QByteArrayLiteral(R"(Warning: a note brew printed first, not json
{"formulae": [], "casks": [
  {"name": "firefox", "installed_versions": ["119.0", "119.0.1"], "current_version": "120.0"},
  {"name": "iterm2", "installed_versions": "3.4", "pinned": true},
  {"installed_versions": ["1"], "current_version": "2"},
  {"name": "odd", "installed_versions": [1, "2"], "current_version": 3, "pinned": "yes"}
]})");

const QByteArray kFormulae = QByteArrayLiteral(R"({"formulae": [
  {"name": "wget", "installed_versions": ["1.21.3"], "current_version": "1.21.4", "pinned": false, "pinned_version": null}
], "casks": []})");

// Builds an item with its last field empty; installed and current are the display strings that
// readOutdated produces.
BrewItem item(const char* name, BrewKind kind, const char* installed, const char* current, bool pinned = false)
{
    return {QString::fromUtf8(name), kind, QString::fromUtf8(installed), QString::fromUtf8(current), pinned, std::nullopt};
}

TEST(BrewReaders, OutdatedPackages)
{
    // Version lists are joined with ", " (firefox reads "119.0, 119.0.1"), a missing current
    // version becomes "?", the nameless entry is dropped, and odd's non-string values become "?"
    // while its "pinned": "yes" counts as not pinned.
    EXPECT_EQ(Brew::readOutdated(kCasks, BrewKind::cask),
              (QList<BrewItem>{item("firefox", BrewKind::cask, "119.0, 119.0.1", "120.0"),
                               item("iterm2", BrewKind::cask, "3.4", "?", true), item("odd", BrewKind::cask, "?", "?")}));
    EXPECT_EQ(Brew::readOutdated(kFormulae, BrewKind::formula),
              QList<BrewItem>{item("wget", BrewKind::formula, "1.21.3", "1.21.4")});
    // Ids carry the kind as a prefix, so a formula and a cask of one name stay apart.
    EXPECT_EQ(item("wget", BrewKind::formula, "", "").id(), QStringLiteral("Formula:wget"));
    EXPECT_EQ(item("firefox", BrewKind::cask, "", "").id(), QStringLiteral("Cask:firefox"));
}

TEST(BrewReaders, UnreadableOutdatedOutput)
{
    // Empty output, no JSON, cut-off JSON, a top-level array, a missing or non-array key for the
    // asked kind, and a non-object entry each give nullopt.
    for (const QByteArray& output : {QByteArray(), QByteArrayLiteral("Error: no JSON here"),
                                     QByteArrayLiteral("{\"casks\": [] "), QByteArrayLiteral("[{\"casks\": []}]"),
                                     QByteArrayLiteral("{\"formulae\": []}"), QByteArrayLiteral("{\"casks\": {}}"),
                                     QByteArrayLiteral("{\"casks\": [{\"name\": \"a\"}, 5]}")})
        EXPECT_EQ(Brew::readOutdated(output, BrewKind::cask), std::nullopt) << output.toStdString();
    // An empty array is a valid answer and gives an empty list, unlike each failure above.
    EXPECT_EQ(Brew::readOutdated(QByteArrayLiteral("{\"casks\": []}"), BrewKind::cask), QList<BrewItem>());
}

TEST(BrewReaders, ApplicationsOfCasks)
{
    // App names come from "app" artifacts with their folders stripped, bundle ids come from "quit"
    // under both uninstall and zap, non-string and non-object entries are skipped, a cask without
    // a token is dropped, and for a repeated token the later entry wins.
    const Brew::CaskAppMap map = Brew::readCaskApps(QByteArrayLiteral(R"({"formulae": [], "casks": [
      {"token": "firefox", "artifacts": [
        {"uninstall": [{"quit": "org.mozilla.firefox"}, {"delete": "/x"}]},
        {"app": ["Firefox.app", 7, "Nightly/Firefox Nightly.app"]},
        {"zap": [{"quit": ["org.mozilla.plugin", 3, "org.mozilla.crash"]}]}]},
      {"token": "helper", "artifacts": [{"zap": "not objects"}, {"uninstall": [{"quit": "com.example.helper"}]}]},
      {"token": "mixed", "artifacts": [{"app": ["Mixed.app"]}, "not an object"]},
      {"artifacts": [{"app": ["NoToken.app"]}]},
      {"token": "twice", "artifacts": [{"app": ["First.app"]}]},
      {"token": "twice", "artifacts": [{"app": ["Second.app"]}]}
    ]})"));
    // Four entries are kept: firefox, helper, mixed and twice.
    EXPECT_EQ(map.size(), 4);
    EXPECT_EQ(map.value(QStringLiteral("firefox")),
              (Brew::CaskApps{{QStringLiteral("Firefox.app"), QStringLiteral("Firefox Nightly.app")},
                              {QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.mozilla.plugin"),
                               QStringLiteral("org.mozilla.crash")}}));
    EXPECT_EQ(map.value(QStringLiteral("helper")), (Brew::CaskApps{{}, {QStringLiteral("com.example.helper")}}));
    // mixed is present, but with no apps or ids it equals an empty CaskApps.
    EXPECT_EQ(map.value(QStringLiteral("mixed")), Brew::CaskApps{});
    EXPECT_EQ(map.value(QStringLiteral("twice")).apps, QStringList{QStringLiteral("Second.app")});

    // Input that is not JSON, or a casks array of non-objects, gives an empty map.
    EXPECT_TRUE(Brew::readCaskApps(QByteArrayLiteral("not json")).isEmpty());
    EXPECT_TRUE(Brew::readCaskApps(QByteArrayLiteral("{\"casks\": [1]}")).isEmpty());
}

TEST(Brew, PackageNames)
{
    for (const char* name : {"wget", "python@3.12", "homebrew/cask/firefox", "gtk+3", "a-b_c.d"})
        EXPECT_TRUE(Brew::isPackageName(QString::fromUtf8(name))) << name;
    // Refused names include those starting with '-', which brew would read as options, as well as
    // spaces, shell characters, a trailing newline and non-ASCII letters.
    for (const char* name : {"", "-rf", "--force", "a b", "a;b", "$(x)", "name\n", "ü"})
        EXPECT_FALSE(Brew::isPackageName(QString::fromUtf8(name))) << name;
}

// What the screen offers an Upgrade for: neither a pinned package nor a name
// the package-name check refuses.
TEST(Brew, UpgradableItems)
{
    const BrewItem wget{QStringLiteral("wget"), BrewItem::Kind::formula, {}, {}, false, std::nullopt};
    BrewItem pinned = wget;
    pinned.pinned = true;
    BrewItem option = wget;
    option.name = QStringLiteral("-rf");
    EXPECT_TRUE(wget.isUpgradable());
    EXPECT_FALSE(pinned.isUpgradable());
    EXPECT_FALSE(option.isUpgradable());
}

TEST(Brew, QuietEnvironmentWithHomebrewFirstOnPath)
{
    // An inherited HOMEBREW_NO_COLOR of 0 shows that the built environment overrides it with 1;
    // both variables are put back right after the environment is built.
    qputenv("HOMEBREW_NO_COLOR", "0");
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", "/custom/bin");
    const QProcessEnvironment environment = Homebrew::environment();
    qputenv("PATH", savedPath);
    qunsetenv("HOMEBREW_NO_COLOR");
    for (const char* name : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_COLOR",
                             "HOMEBREW_NO_EMOJI", "NONINTERACTIVE"})
        EXPECT_EQ(environment.value(QString::fromLatin1(name)), QStringLiteral("1")) << name;
    // Homebrew's own folders come first, then the system folders, then the Linux Homebrew home,
    // and the inherited PATH comes last.
    EXPECT_EQ(environment.value(QStringLiteral("PATH")),
              QStringLiteral("/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:"
                             "/home/linuxbrew/.linuxbrew/bin:/home/linuxbrew/.linuxbrew/sbin:/custom/bin"));
    EXPECT_EQ(environment.value(QStringLiteral("HOME")), QString::fromLocal8Bit(qgetenv("HOME")));
}

// An empty entry of PATH means the working folder: none reaches brew, whatever the
// inherited PATH holds, nor does a relative one.
TEST(Brew, ThePathHasNoEmptyOrRelativeEntry)
{
    const QString own = QStringLiteral("/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:"
                                       "/home/linuxbrew/.linuxbrew/bin:/home/linuxbrew/.linuxbrew/sbin");
    const QByteArray savedPath = qgetenv("PATH");
    // Unset and empty inherited paths add nothing, the empty entries of "/a::/b:" vanish, and the
    // relative "." and "bin" are dropped.
    const std::pair<const char*, QString> cases[] = {
        {nullptr, own}, {"", own}, {":", own}, {"/a::/b:", own + QStringLiteral(":/a:/b")}, {".:bin:/c", own + QStringLiteral(":/c")},
    };
    for (const auto& [inherited, expected] : cases) {
        if (inherited)
            qputenv("PATH", inherited);
        else
            qunsetenv("PATH");
        EXPECT_EQ(Homebrew::environment().value(QStringLiteral("PATH")), expected) << (inherited ? inherited : "unset");
    }
    // PATH is restored only after the loop, so one failing case doesn't stop the later ones.
    qputenv("PATH", savedPath);
}

TEST(Brew, FoundInItsHomesInOrder)
{
    // The fixture's system root starts with no brew, so none is found.
    AppFixture fixture;
    EXPECT_EQ(Homebrew::path(), std::nullopt);
    // Each fake added sits in a home searched earlier than the one before, so path() moves to it:
    // /opt/homebrew, then /usr/local, then the Linux home.
    FakeBrew linuxbrew(fixture.sysroot(), QStringLiteral("/home/linuxbrew/.linuxbrew/bin/brew"));
    EXPECT_EQ(Homebrew::path(), linuxbrew.path());
    FakeBrew usrLocal(fixture.sysroot(), QStringLiteral("/usr/local/bin/brew"));
    EXPECT_EQ(Homebrew::path(), usrLocal.path());
    // A file that is not executable is no tool.
    fixture.sysroot().createFile(QStringLiteral("opt/homebrew/bin/brew"), QByteArrayLiteral("#!/bin/sh\n"));
    EXPECT_EQ(Homebrew::path(), usrLocal.path());
    // Once an executable fake sits in /opt/homebrew/bin, its default place, that one is found.
    FakeBrew optHomebrew(fixture.sysroot());
    EXPECT_EQ(Homebrew::path(), optHomebrew.path());
}

class BrewTool : public ::testing::Test
{
protected:
    AppFixture fixture;
    // A fake in the default place that answers the argument lines each test sets up and records
    // every call.
    FakeBrew brew{fixture.sysroot()};
};

// The argument lines Brew::outdated passes for its two queries, matched by the fake.
const QString kOutdatedCasks = QStringLiteral("outdated --cask --greedy --json=v2");
const QString kOutdatedFormulae = QStringLiteral("outdated --formula --json=v2");

TEST_F(BrewTool, OutdatedCasksThenFormulae)
{
    brew.answer(kOutdatedCasks, kCasks);
    brew.answer(kOutdatedFormulae, kFormulae, 1); // a status is no failure while the output reads
    // Cask items come before formula items, as the first and last names show.
    const Brew::Outdated outdated = Brew::outdated();
    ASSERT_EQ(outdated.items.size(), 4);
    EXPECT_EQ(outdated.items.first().name, QStringLiteral("firefox"));
    EXPECT_EQ(outdated.items.last().name, QStringLiteral("wget"));
    EXPECT_EQ(outdated.error, std::nullopt);
    EXPECT_EQ(brew.calls(), (QStringList{kOutdatedCasks, kOutdatedFormulae}));
}

// One parameter of BrewQueryFailures: the same output and exit status for both queries, and the
// full joined error expected.
struct FailureCase
{
    const char* label;
    QByteArray output;
    int status;
    const char* error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class BrewQueryFailures : public BrewTool, public ::testing::WithParamInterface<FailureCase>
{
};

// Output that does not read is a failure, never an empty list.
TEST_P(BrewQueryFailures, AreErrorsNeverEmptyLists)
{
    brew.answer(kOutdatedCasks, GetParam().output, GetParam().status);
    brew.answer(kOutdatedFormulae, GetParam().output, GetParam().status);
    const Brew::Outdated outdated = Brew::outdated();
    EXPECT_TRUE(outdated.items.isEmpty());
    EXPECT_EQ(outdated.error, QString::fromUtf8(GetParam().error));
}

// Status 1 with no output reads "failed (exit 1)"; status 0 with output that does not parse reads
// "unreadable output", so a zero status alone is not success.
INSTANTIATE_TEST_SUITE_P(Cases, BrewQueryFailures, ::testing::Values(
    FailureCase{"NothingAndStatusOne", {}, 1,
                "brew outdated --cask failed (exit 1); brew outdated --formula failed (exit 1)"},
    FailureCase{"UnreadableWithStatusZero", QByteArrayLiteral("Error: something else entirely"), 0,
                "brew outdated --cask gave unreadable output; brew outdated --formula gave unreadable output"},
    FailureCase{"HtmlWithStatusZero", QByteArrayLiteral("<html>{oops</html>"), 0,
                "brew outdated --cask gave unreadable output; brew outdated --formula gave unreadable output"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.label); });

TEST_F(BrewTool, OneQueryFailingKeepsTheOther)
{
    // The cask query exits 2 with no output while the formulae answer, so the formula item stays
    // and only the cask failure is reported.
    brew.answer(kOutdatedCasks, {}, 2);
    brew.answer(kOutdatedFormulae, kFormulae);
    const Brew::Outdated outdated = Brew::outdated();
    EXPECT_EQ(outdated.items.size(), 1);
    EXPECT_EQ(outdated.error, QStringLiteral("brew outdated --cask failed (exit 2)"));
}

TEST_F(BrewTool, QueryThatHangsIsAFailedRead)
{
    // The fake prints a valid empty answer and then sleeps, so the 5 s limit stops it, and the
    // printed JSON is not used: the query counts as failed.
    brew.run(kOutdatedCasks, QStringLiteral("echo '{\"casks\": []}'; exec sleep 60"));
    brew.answer(kOutdatedFormulae, kFormulae);
    // Long enough for the query that answers at once, however busy the machine.
    const Brew::Outdated outdated = Brew::outdated(5s);
    EXPECT_EQ(outdated.items.size(), 1);
    EXPECT_EQ(outdated.error, QStringLiteral("brew outdated --cask didn't finish: it was stopped after 5 s"));
}

// Each query answers only once it has seen the other start (or gives up after 5 s).
TEST_F(BrewTool, OutdatedQueriesRunSideBySide)
{
    // The markers folder is what both fake scripts use to see each other start.
    const QString markers = fixture.sysroot().createDir(QStringLiteral("markers"));
    brew.run(kOutdatedCasks, FakeTool::meetingAt(markers, QStringLiteral("cask"), QStringLiteral("formula"))
                                 + QStringLiteral("echo '{\"casks\": []}'"));
    brew.run(kOutdatedFormulae, FakeTool::meetingAt(markers, QStringLiteral("formula"), QStringLiteral("cask"))
                                    + QStringLiteral("echo '%1'").arg(QString::fromUtf8(kFormulae).simplified()));
    // A separate pool is given to outdated so that both queries can run at the same time.
    QThreadPool helpers;
    const Brew::Outdated outdated = Brew::outdated(Brew::kQueryTimeout, &helpers);
    EXPECT_EQ(outdated.error, std::nullopt);
    ASSERT_EQ(outdated.items.size(), 1);
    EXPECT_EQ(outdated.items[0].name, QStringLiteral("wget"));
}

TEST(BrewMissing, EveryQueryFailsAsNotStarted)
{
    // A fixture with no brew: both queries fail to start, and stream returns -1 after writing one
    // line to its callback.
    AppFixture fixture;
    EXPECT_EQ(Brew::outdated().error,
              QStringLiteral("brew outdated --cask couldn't be started (Homebrew not found); "
                             "brew outdated --formula couldn't be started (Homebrew not found)"));
    QString output;
    EXPECT_EQ(Brew::stream({QStringLiteral("upgrade")}, {}, [&](const QString& chunk) { output += chunk; }), -1);
    EXPECT_EQ(output, QStringLiteral("Homebrew not found.\n"));
}

TEST_F(BrewTool, CaskAppsAsksOnceForAllValidTokens)
{
    // With no tokens, brew is not run at all.
    EXPECT_TRUE(Brew::caskApps({}).isEmpty());
    EXPECT_TRUE(brew.calls().isEmpty()); // not run for no tokens

    // The trailing * lets the pattern match any tokens after the fixed arguments; status 1 does
    // not matter because the output reads.
    brew.answer(QStringLiteral("info --cask --json=v2*"),
                QByteArrayLiteral(R"({"casks": [{"token": "firefox", "artifacts": [{"app": ["Firefox.app"]}]}]})"), 1);
    // --force fails the package-name check and is left out of the call, while zoom is passed even
    // though the answer lists only firefox.
    const Brew::CaskAppMap map =
        Brew::caskApps({QStringLiteral("firefox"), QStringLiteral("--force"), QStringLiteral("zoom")});
    EXPECT_EQ(map.value(QStringLiteral("firefox")).apps, QStringList{QStringLiteral("Firefox.app")});
    EXPECT_EQ(brew.calls(), QStringList{QStringLiteral("info --cask --json=v2 firefox zoom")});
}

TEST_F(BrewTool, StreamHandsOverMergedOutputWhole)
{
    // "€" written in two halves a moment apart, once on standard error.
    brew.run(QStringLiteral("upgrade*"),
             QStringLiteral("printf 'a\\342'; sleep 0.2; printf '\\202\\254\\n' >&2; echo \"args: $*\"; exit 3"));
    QString output;
    const int status = Brew::stream({QStringLiteral("upgrade"), QStringLiteral("wget")}, {},
                                    [&](const QString& chunk) { output += chunk; });
    EXPECT_EQ(status, 3);
    // The script echoes its arguments, which shows they reach brew in order.
    EXPECT_EQ(output, QStringLiteral(u"a€\nargs: upgrade wget\n"));
}

TEST_F(BrewTool, StreamThatCannotStart)
{
    // The interpreter line names a program that does not exist, so the start fails, stream returns
    // -1, and the callback gets a message ending in a newline.
    fixture.sysroot().createFile(QStringLiteral("opt/homebrew/bin/brew"), QByteArrayLiteral("#!/nonexistent/shell\n"));
    QString output;
    EXPECT_EQ(Brew::stream({QStringLiteral("upgrade")}, {}, [&](const QString& chunk) { output += chunk; }), -1);
    EXPECT_TRUE(output.startsWith(QStringLiteral("Could not start brew: "))) << output.toStdString();
    EXPECT_TRUE(output.endsWith(u'\n'));
}

} // namespace
