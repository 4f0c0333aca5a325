/*
 * Drives UpdaterModel::upgrade against a fake brew executable whose answers and scripts each test
 * sets. It checks the log text, the set of IDs being upgraded and the commands brew received. The
 * fixture starts from the fake services but swaps in the real brew path, outdated query and output
 * stream, so each upgrade runs a real child process. The fake brew is primed to report nothing
 * outdated. Casks go first with --greedy, then formulae, each as one command with its own header
 * and status line. Tests wait by polling until neither an upgrade nor a load is running.
 */
#include "updater/UpdaterModel.h"

#include "FakeBrew.h"
#include "UpdaterFakes.h"
#include "support/QtPrinters.h"
#include "support/AppFixture.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Only the name and kind show up in the brew commands these tests expect.
BrewItem upgradePackage(const char* name, BrewItem::Kind kind)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1"), QStringLiteral("2"), false, std::nullopt};
}

// Upgrades through the real brew interface against a fake brew.
class UpdaterUpgradeTest : public ::testing::Test
{
protected:
    // Declared before model, so it is destroyed after the model is.
    Pools pools;

    UpdaterUpgradeTest()
    {
        // Answers for the outdated queries of the refresh that follows an upgrade. Empty lists
        // mean that refresh finds nothing.
        brew.answer(QStringLiteral("outdated --cask --greedy --json=v2"), QByteArrayLiteral("{\"casks\": []}"));
        brew.answer(QStringLiteral("outdated --formula --json=v2"), QByteArrayLiteral("{\"formulae\": []}"));
        UpdaterModel::Services services = fakes.services();
        const UpdaterModel::Services real = UpdaterModel::Services::real();
        // Only these three services are real, so upgrades and refreshes reach the fake brew script
        // while the rest stays faked.
        services.brewPath = real.brewPath;
        services.outdated = real.outdated;
        services.stream = real.stream;
        model = std::make_unique<UpdaterModel>(pools, services, fakes.clock());
    }

    bool waitUntilDone(int timeoutMs = kPatienceMs)
    {
        // Returns false if both flags are not clear within timeoutMs.
        return QTest::qWaitFor([this] { return !model->brewRunning() && !model->brewLoading(); }, timeoutMs);
    }

    AppFixture fixture;
    // Declared after fixture, so fixture already exists when this initializer reads its sysroot.
    FakeBrew brew{fixture.sysroot()};
    UpdaterFakes fakes;
    std::unique_ptr<UpdaterModel> model;
};

TEST_F(UpdaterUpgradeTest, CasksThenFormulaeEachWithItsStatusLine)
{
    // In the scripts, $4 is the cask name after "upgrade --cask --greedy", and $2 $3 are the two
    // formula names after "upgrade". The text written to stderr is meant to show up in the log
    // too.
    brew.run(QStringLiteral("upgrade --cask*"), QStringLiteral("echo \"==> Upgrading $4\"; echo warn >&2"));
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("echo \"==> Upgrading $2 $3\"; exit 2"));
    const QList<BrewItem> items{upgradePackage("wget", BrewItem::Kind::formula), upgradePackage("firefox", BrewItem::Kind::cask),
                                upgradePackage("jq", BrewItem::Kind::formula)};
    // Earlier log text is kept; the upgrade appends after it.
    model->appendLog(QStringLiteral("earlier\n"));
    model->upgrade(items);
    EXPECT_TRUE(model->brewRunning());
    // IDs are the kind and the name joined by a colon. They are all set as soon as upgrade is
    // called.
    EXPECT_EQ(model->upgradingIDs(), (QSet<QString>{QStringLiteral("Formula:wget"), QStringLiteral("Cask:firefox"),
                                                     QStringLiteral("Formula:jq")}));
    model->upgrade(items); // a second one while one runs changes nothing
    ASSERT_TRUE(waitUntilDone());
    // The cask block ends with ✓ even though it wrote to stderr. The formula command's exit 2
    // gives a ✗ line that names the status. Each block ends with a blank line.
    EXPECT_EQ(model->brewLog(), QStringLiteral("earlier\n"
                                               "$ brew upgrade --cask --greedy firefox\n==> Upgrading firefox\nwarn\n"
                                               "✓ Finished\n\n"
                                               "$ brew upgrade wget jq\n==> Upgrading wget jq\n"
                                               "✗ brew exited with status 2\n\n"));
    EXPECT_TRUE(model->upgradingIDs().isEmpty());
    // The closing refresh renews the outdated list.
    EXPECT_EQ(brew.calls().mid(0, 2), (QStringList{QStringLiteral("upgrade --cask --greedy firefox"),
                                                   QStringLiteral("upgrade wget jq")}));
    // Two upgrade commands plus the refresh's calls make four.
    EXPECT_EQ(brew.calls().size(), 4);
}

TEST_F(UpdaterUpgradeTest, EmptyListChangesNothing)
{
    // An empty list starts no process and writes no header.
    model->upgrade({});
    EXPECT_FALSE(model->brewRunning());
    EXPECT_TRUE(model->brewLog().isEmpty());
}

TEST_F(UpdaterUpgradeTest, NameThatWouldBeAnOptionIsSkipped)
{
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("echo \"got $*\""));
    // Names starting with a dash would be read by brew as options. They are logged as skipped and
    // kept out of both the command and the ID set.
    model->upgrade({upgradePackage("--force", BrewItem::Kind::formula), upgradePackage("wget", BrewItem::Kind::formula),
                    upgradePackage("-rf", BrewItem::Kind::cask)});
    // Only what brew is given is being upgraded.
    EXPECT_EQ(model->upgradingIDs(), QSet<QString>{QStringLiteral("Formula:wget")});
    ASSERT_TRUE(waitUntilDone());
    // With the only cask skipped, no cask command runs at all. The skip lines come before the
    // first header.
    EXPECT_EQ(model->brewLog(), QStringLiteral("✗ skipped --force (not a package name)\n"
                                               "✗ skipped -rf (not a package name)\n"
                                               "$ brew upgrade wget\ngot upgrade wget\n✓ Finished\n\n"));
}

// The cask command ignores SIGTERM, and so does the child it started: Stop ends
// both, and the formula command still runs.
TEST_F(UpdaterUpgradeTest, StopEndsTheCommandAndItsChildren)
{
    TestDir scratch;
    const QString childPid = scratch.path(QStringLiteral("child"));
    // The script ignores TERM and records its sleeping child's pid in a file, so the test can
    // later check that the child has ended.
    brew.run(QStringLiteral("upgrade --cask*"),
             QStringLiteral("trap '' TERM; sleep 60 & echo $! > '%1'; echo started; wait").arg(childPid));
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("echo formula done"));
    model->upgrade({upgradePackage("firefox", BrewItem::Kind::cask), upgradePackage("wget", BrewItem::Kind::formula)});
    // Waiting for "started" ensures the trap is set and the child exists before Stop is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->brewLog().contains(QStringLiteral("started")); }, kPatienceMs));
    ASSERT_TRUE(model->hasBrewProcess());
    model->stopUpgrade();
    ASSERT_TRUE(waitUntilDone());
    // Stop ends only the running command: its block closes with a failure status, and the formula
    // command still runs to ✓.
    EXPECT_EQ(model->brewLog(), QStringLiteral("$ brew upgrade --cask --greedy firefox\nstarted\nStopping…\n"
                                               "✗ brew exited with status 9\n\n"
                                               "$ brew upgrade wget\nformula done\n✓ Finished\n\n"));
    QFile pidFile(childPid);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    // Reads the child's pid back from the file and builds the path of its /proc stat entry.
    const QString proc = QStringLiteral("/proc/%1/stat").arg(pidFile.readAll().trimmed().toInt());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QFile stat(proc);
        // The child counts as ended once its /proc entry is gone or its state field reads Z, a
        // process that has exited but not yet been reaped.
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    }, kPatienceMs));
}

// Output that stops mid-line: "Stopping…" and the status line each start a line
// of their own.
TEST_F(UpdaterUpgradeTest, OurLinesStartOnAFreshLine)
{
    // printf writes no newline, so the log's last line is still open when Stop arrives.
    brew.run(QStringLiteral("upgrade --cask*"), QStringLiteral("printf 'Downloading 40%%'; sleep 60"));
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("printf 'half a line'; exit 1"));
    model->upgrade({upgradePackage("firefox", BrewItem::Kind::cask), upgradePackage("wget", BrewItem::Kind::formula)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->brewLog().contains(QStringLiteral("40%")); }, kPatienceMs));
    model->stopUpgrade();
    ASSERT_TRUE(waitUntilDone());
    const QString log = model->brewLog();
    // Only the start of the status line is pinned, not the exit status after a stop.
    EXPECT_TRUE(log.startsWith(QStringLiteral("$ brew upgrade --cask --greedy firefox\nDownloading 40%\nStopping…\n"
                                              "✗ brew exited with status ")))
        << log.toStdString();
    // Output cut short by an exit also gets a newline before the status line.
    EXPECT_TRUE(log.endsWith(QStringLiteral("$ brew upgrade wget\nhalf a line\n✗ brew exited with status 1\n\n")))
        << log.toStdString();
}

TEST_F(UpdaterUpgradeTest, StopWithNothingRunningOnlyLogs)
{
    // With no process running, stopUpgrade still writes the Stopping line and nothing else.
    model->stopUpgrade();
    EXPECT_EQ(model->brewLog(), QStringLiteral("Stopping…\n"));
}

TEST_F(UpdaterUpgradeTest, CharacterSplitAcrossWritesStaysWhole)
{
    // The two bytes of "é" arrive in separate writes 0.2 s apart. The log must wait for the whole
    // character rather than decode either half on its own.
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("printf 'caf\\303'; sleep 0.2; printf '\\251\\n'"));
    model->upgrade({upgradePackage("wget", BrewItem::Kind::formula)});
    ASSERT_TRUE(waitUntilDone());
    EXPECT_TRUE(model->brewLog().contains(QStringLiteral(u"café\n"))) << model->brewLog().toStdString();
    EXPECT_FALSE(model->brewLog().contains(QChar::ReplacementCharacter));
}

TEST_F(UpdaterUpgradeTest, ToolGoneBeforeTheUpgrade)
{
    // Deleting the fake executable makes starting brew fail. The model logs that and reports
    // status -1.
    QFile::remove(brew.path());
    model->upgrade({upgradePackage("wget", BrewItem::Kind::formula)});
    ASSERT_TRUE(waitUntilDone());
    EXPECT_EQ(model->brewLog(), QStringLiteral("$ brew upgrade wget\nHomebrew not found.\n"
                                               "✗ brew exited with status -1\n\n"));
}

// Leaving the screen does not stop an upgrade: the command runs to its end.
TEST_F(UpdaterUpgradeTest, UpgradeOutlivesTheModel)
{
    TestDir scratch;
    const QString marker = scratch.path(QStringLiteral("finished"));
    brew.run(QStringLiteral("upgrade*"), QStringLiteral("sleep 0.3; touch '%1'").arg(marker));
    model->upgrade({upgradePackage("wget", BrewItem::Kind::formula)});
    // Destroying the model right after the start must not end the command. The marker file appears
    // only if the script runs to its end.
    model.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, kPatienceMs));
}

} // namespace
