#include "platform/processes/FileInUse.h"

#include "platform/files/FileDescriptor.h"

#include "support/Fifo.h"
#include "support/Forked.h"
#include "support/HoldingProcess.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <vector>

namespace {

using namespace Qt::StringLiterals;
using Verdict = FileInUse::Verdict;

FileLease::Answer noLeases(const QByteArray&)
{
    return FileLease::Answer::refused;
}

struct Judged
{
    const char* path; // below the fixture
    Verdict verdict;
};

// The first case `inUse` judges wrongly, counted from 1; 0 when all are right.
int firstWrong(FileInUse& inUse, const TestDir& dir, const std::vector<Judged>& cases)
{
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (inUse.of(dir.path(QString::fromUtf8(cases[i].path))) != cases[i].verdict)
            return int(i) + 1;
    }
    return 0;
}

// The kernel's answer alone (no process list to fall back on): files held by a
// process of the user, or inside a folder, are open; zombies and undumpable processes
// change nothing. Run without root rights, as a user's desktop runs it.
TEST(FileInUseTest, TheKernelTellsAFileOrAFolderHeldOpenByAnyProcess)
{
    TestDir dir;
    for (const char* file : {"closed.log", "held.log", "read.log", "logs/a.log", "logs/old/b.log", "quiet/x.log",
                             "quiet/sub/y.log"})
        dir.createFile(QString::fromUtf8(file), 100);
    dir.createSymlink(dir.path(u"held.log"_s), u"quiet/link.log"_s); // the link goes, not what it leads to
    handToUnprivileged(dir.path());
    const std::vector<Judged> cases = {
        {"closed.log", Verdict::closed},  {"held.log", Verdict::open},   {"read.log", Verdict::open},
        {"logs", Verdict::open},          {"logs/a.log", Verdict::closed}, {"quiet", Verdict::closed},
        {"missing.log", Verdict::unknown},
    };
    const int status = runUnprivileged([&] {
        const HoldingProcess writer = HoldingProcess::holding(dir.path(u"held.log"_s));
        const HoldingProcess deep = HoldingProcess::holding(dir.path(u"logs/old/b.log"_s));
        const HoldingProcess zombie = HoldingProcess::zombie();
        const HoldingProcess agent = HoldingProcess::undumpable();
        const FileDescriptor reader = FileDescriptor::openFile(QFile::encodeName(dir.path(u"read.log"_s)));
        if (!writer.started() || !deep.started() || !zombie.started() || !agent.started() || !reader.isOpen())
            return 100;
        FileInUse inUse(FileLease::ask, ::getuid(), dir.path(u"no-proc"_s));
        return firstWrong(inUse, dir, cases);
    });
    EXPECT_EQ(status, 0) << "case " << status << " (100: the processes did not start)";
}

// A /proc of the test's making stands for the machine's processes.
class FileInUseProcTest : public ::testing::Test
{
protected:
    void hold(int pid, const QString& relative)
    {
        proc.createSymlink(QFileInfo(dir.path(relative)).canonicalFilePath(),
                           QString::number(pid) + u"/fd/"_s + QString::number(++descriptors));
    }

    // A process of the user whose fd folder cannot be listed, as `stat` says it stands.
    void hide(int pid, const QByteArray& stat)
    {
        const QString folder = QString::number(pid);
        proc.createFile(folder + u"/fd"_s, 0);
        proc.createFile(folder + u"/status"_s, QByteArray("Uid:\t1000\t1000\t1000\t1000\n"));
        proc.createFile(folder + u"/stat"_s, "4300 (agent) " + stat + " 1 1 1 0 -1 4194368 0 0 0 0 0 0 0 0 20 0 1 0\n");
    }

    int judgedWrong(const std::vector<Judged>& cases)
    {
        FileInUse inUse(noLeases, 1000, proc.path());
        return firstWrong(inUse, dir, cases);
    }

    TestDir dir;
    TestDir proc;
    int descriptors = 2;
};

TEST_F(FileInUseProcTest, WhereTheKernelKeepsNoLeasesTheProcessListAnswers)
{
    for (const char* file : {"closed.log", "held.log", "logs/a.log", "logs/b.log", "quiet/x.log"})
        dir.createFile(QString::fromUtf8(file), 100);
    hold(10, u"held.log"_s);
    hold(11, u"logs/b.log"_s);
    hide(4300, "Z"); // a zombie of the user holds nothing
    EXPECT_EQ(judgedWrong({{"closed.log", Verdict::closed},
                           {"held.log", Verdict::open},
                           {"logs", Verdict::open},
                           {"quiet", Verdict::closed}}),
              0);
}

TEST_F(FileInUseProcTest, WhatTheProcessListCannotTellIsUnknown)
{
    dir.createFile(u"closed.log"_s, 100);
    dir.createFile(u"logs/a.log"_s, 100);
    hide(4300, "S"); // an undumpable process of the user, running
    EXPECT_EQ(judgedWrong({{"closed.log", Verdict::unknown}, {"logs", Verdict::unknown}}), 0);
    FileInUse withoutProc(noLeases, 1000, proc.path(u"missing"_s));
    EXPECT_EQ(withoutProc.of(dir.path(u"closed.log"_s)), Verdict::unknown);
}

// A FIFO is asked of the process list, never opened: opening one can wait for ever.
TEST_F(FileInUseProcTest, AFifoIsNeverOpened)
{
    dir.createFile(u"logs/a.log"_s, 100);
    const Fifo fifo(dir.path(u"logs/pipe"_s));
    EXPECT_TRUE(fifo.returnsOnItsOwn([&] {
        EXPECT_EQ(FileLease::ask(QFile::encodeName(dir.path(u"logs/pipe"_s))), FileLease::Answer::refused);
        FileInUse inUse(FileLease::ask, 1000, proc.path());
        EXPECT_EQ(inUse.of(dir.path(u"logs/pipe"_s)), Verdict::closed);
        EXPECT_EQ(inUse.of(dir.path(u"logs"_s)), Verdict::closed);
    }));
}

} // namespace
