#include "app/SingleInstance.h"

#include "BlackBox.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString dataFolder() const { return home.path(QStringLiteral(".local/share/Brimstack")); }

    // Asks from another thread, as a second process would, while this thread
    // runs the first instance's event loop.
    bool askToShow(int timeoutMs = kPatienceMs)
    {
        QFuture<bool> asked = QtConcurrent::run([folder = dataFolder(), timeoutMs] {
            return SingleInstance::askToShow(folder, timeoutMs);
        });
        if (!QTest::qWaitFor([&] { return asked.isFinished(); }, timeoutMs + 5000))
            return false;
        return asked.result();
    }

    TestDir home;
};

TEST_F(SingleInstanceTest, TheSecondLaunchAsksTheFirstToShowItsWindow)
{
    SingleInstance first(dataFolder());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    SingleInstance second(dataFolder());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(askToShow());
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainOnceTheFirstHasGone)
{
    {
        SingleInstance first(dataFolder());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(dataFolder());
    EXPECT_TRUE(next.claim());
    EXPECT_TRUE(askToShow());
}

// A lock left by a copy that died without unlocking does not keep Brimstack from starting.
TEST_F(SingleInstanceTest, ALockLeftByACopyThatDiedIsTakenOver)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    home.createFile(QStringLiteral(".local/share/Brimstack/brimstack.lock"),
                    QByteArray::number(pid) + "\nbrimstack\n\n");

    SingleInstance instance(dataFolder());
    EXPECT_TRUE(instance.claim());
}

TEST_F(SingleInstanceTest, NothingAnswersWhereNoInstanceRuns)
{
    EXPECT_FALSE(askToShow(300));
}

// Every instance has its own data folder and so its own lock and socket.
TEST_F(SingleInstanceTest, OtherDataFoldersAreOtherInstances)
{
    TestDir otherHome;
    SingleInstance first(dataFolder());
    SingleInstance other(otherHome.path(QStringLiteral(".local/share/Brimstack")));
    EXPECT_TRUE(first.claim());
    EXPECT_TRUE(other.claim());
    EXPECT_NE(SingleInstance::serverName(dataFolder()), SingleInstance::serverName(otherHome.path()));
}

// Two real launches for one user: the second leaves at once with status 0 and
// the first goes on.
TEST_F(SingleInstanceTest, ASecondProcessLeavesAndTheFirstRunsOn)
{
    SKIP_WITHOUT_BRIMSTACK();
    QProcessEnvironment environment = BlackBox::environment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(BlackBox::binary(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(SingleInstance::lockPath(dataFolder())); }, kPatienceMs));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(BlackBox::binary(), {});
    const bool ended = second.waitForFinished(kPatienceMs);
    const QByteArray errors = second.readAllStandardError();

    EXPECT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(errors.contains("already running")) << errors.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // Started and shown, the first has loaded nothing of Qt Network: it is the update
    // check's alone, in its module.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libQt6Network")) << "Qt Network is loaded at start";
    EXPECT_FALSE(mapped.contains("libbrimstack_network")) << "the network module is loaded at start";
    // Nor OpenCV: only a check of similar photos loads it.
    EXPECT_FALSE(mapped.contains("libopencv")) << "OpenCV is loaded at start";
    EXPECT_FALSE(mapped.contains("libbrimstack_align")) << "the alignment module is loaded at start";
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}

} // namespace
