#include "platform/processes/OpenFiles.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Qt::StringLiterals;

// A /proc of the test's making: processes whose fd folders hold links to what they
// have open, and processes that keep their descriptors to themselves.
class OpenFilesTest : public ::testing::Test
{
protected:
    void open(int pid, const QString& target)
    {
        proc.createSymlink(target, QString::number(pid) + u"/fd/"_s + QString::number(++descriptors));
    }

    // A process of `uid` whose fd folder cannot be listed (a file stands there).
    void hide(int pid, const QByteArray& status)
    {
        proc.createFile(QString::number(pid) + u"/fd"_s, 0);
        if (!status.isNull())
            proc.createFile(QString::number(pid) + u"/status"_s, status);
    }

    static QByteArray statusOf(uint uid)
    {
        const QByteArray id = QByteArray::number(uid);
        return "Name:\tagent\nUmask:\t0077\nUid:\t" + id + '\t' + id + '\t' + id + '\t' + id + "\nGid:\t5\t5\t5\t5\n";
    }

    // A /proc/PID/stat line, with the fields the reading looks at.
    static QByteArray statOf(char state, unsigned flags, int threads, const QByteArray& name = "agent")
    {
        return "4242 (" + name + ") " + state + " 1 4242 4242 0 -1 " + QByteArray::number(flags)
               + " 0 0 0 0 0 0 0 0 20 0 " + QByteArray::number(threads) + " 0 12345 0 0\n";
    }

    std::optional<OpenFiles> read() const { return OpenFiles::read(1000, proc.path()); }

    TestDir proc;
    int descriptors = 0;
};

TEST_F(OpenFilesTest, TellsAFileHeldOpenAndAFolderHoldingOne)
{
    open(10, u"/home/ann/.local/state/app/logs/now.log"_s);
    open(10, u"socket:[12345]"_s);
    open(11, u"pipe:[77]"_s);
    open(11, u"anon_inode:[eventfd]"_s);
    open(12, u"/home/ann/.xsession-errors"_s);
    proc.createFile(u"uptime"_s, QByteArray("1.0 1.0\n")); // not a process
    hide(20, statusOf(0));    // another account's process: passed over
    hide(21, QByteArray());   // gone before its status was read

    const std::optional<OpenFiles> files = read();
    ASSERT_TRUE(files);
    struct Case
    {
        const char* path;
        bool held;
    };
    for (const Case& c : std::vector<Case>{{"/home/ann/.xsession-errors", true},
                                          {"/home/ann/.xsession-errors.old", false},
                                          {"/home/ann/.xsession", false},
                                          {"/home/ann/.local/state/app/logs/now.log", true},
                                          {"/home/ann/.local/state/app/logs", true},
                                          {"/home/ann/.local/state/app/logs/", true},
                                          {"/home/ann/.local/state/app/log", false},
                                          {"/home/ann/.local/state/app/logs-old", false},
                                          {"/home/ann/.local/state/app", true},
                                          {"/home/ann/.local/state/other", false},
                                          {"socket:[12345]", false}}) {
        EXPECT_EQ(files->holds(QString::fromUtf8(c.path)), c.held) << c.path;
    }
}

TEST_F(OpenFilesTest, IsUnknownWhenAProcessOfTheUserHidesItsDescriptors)
{
    open(10, u"/home/ann/.xsession-errors"_s);
    hide(30, statusOf(1000));
    EXPECT_FALSE(read());
}

// A zombie's fd folder, and that of a process past freeing its memory on its way out,
// is the administrator's: it holds nothing, as long as no other thread of it lives on.
TEST_F(OpenFilesTest, AProcessOfTheUserThatHasEndedHoldsNothing)
{
    struct Case
    {
        const char* what;
        QByteArray stat; // null: none to read
        bool known;
    };
    const Case cases[] = {
        {"zombie", statOf('Z', 0x400044, 1), true},
        {"dead", statOf('X', 0x4, 1), true},
        {"exiting", statOf('R', 0x400044, 1), true},
        {"zombie leader of live threads", statOf('Z', 0x400044, 3), false},
        {"exiting with threads left", statOf('D', 0x4, 2), false},
        {"running, undumpable", statOf('S', 0x400100, 1), false},
        {"name that fakes a zombie", statOf('S', 0x400100, 1, "x) Z 1 1 1 0 -1 4 0 0 0 0 0 0 0 0 20 0 1 0"), false},
        {"no stat", QByteArray(), false},
    };
    for (const Case& c : cases) {
        TestDir fixture;
        fixture.createFile(u"30/fd"_s, 0);
        fixture.createFile(u"30/status"_s, statusOf(1000));
        if (!c.stat.isNull())
            fixture.createFile(u"30/stat"_s, c.stat);
        EXPECT_EQ(OpenFiles::read(1000, fixture.path()).has_value(), c.known) << c.what;
    }
}

TEST(OpenFilesStat, ReadsNothingFromABrokenLine)
{
    for (const char* stat : {"", "4242 (x Z 1 1 1 0 -1 4 0 0 0 0 0 0 0 0 20 0 1", "4242 (x) Z 1 1 1 0 -1 4",
                             "4242 (x) Z 1 1 1 0 -1 x 0 0 0 0 0 0 0 0 20 0 1 0", "4242 (x) ZZ 1 1 1 0 -1 4 0 0 0 0 0 0 0 0 20 0 1 0",
                             "4242 (x) Z 1 1 1 0 -1 4 0 0 0 0 0 0 0 0 20 0 -1 0"})
        EXPECT_FALSE(OpenFiles::holdsNothing(stat)) << stat;
}

TEST_F(OpenFilesTest, IsUnknownWithoutAProcessList)
{
    EXPECT_FALSE(OpenFiles::read(1000, proc.path(u"missing"_s)));
    EXPECT_TRUE(read()); // an empty list is one: nothing is open
}

TEST(OpenFilesStatus, ReadsTheFourUserIdsOfAWellFormedLineOnly)
{
    EXPECT_EQ(OpenFiles::uidsIn("Name:\tx\nUid:\t1000\t1001\t1002\t1003\nGid:\t1\t1\t1\t1\n"),
              QList<uint>({1000, 1001, 1002, 1003}));
    EXPECT_EQ(OpenFiles::uidsIn("Uid:\t0\t0\t0\t4294967295"), QList<uint>({0, 0, 0, 4294967295u}));
    for (const char* status : {"", "Name:\tx\n", "Uid:\t1000\t1000\t1000\n", "Uid:\t1000\t1000\t1000\t1000\t1000\n",
                               "Uid:\t1000\t1000\t1000\t4294967296\n", "Uid:\t1000\t-1\t1000\t1000\n",
                               "Uid:\t1000\tx\t1000\t1000\n", "Uid:\n", "Uid:\t10a0\t1000\t1000\t1000\n"})
        EXPECT_FALSE(OpenFiles::uidsIn(status)) << status;
}

} // namespace
