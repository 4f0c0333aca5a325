#include "platform/processes/ProcessDisplay.h"
#include "platform/processes/ProcessList.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const qint64 ticks = ::sysconf(_SC_CLK_TCK);
const qint64 pageSize = ::sysconf(_SC_PAGESIZE);

QString currentUser()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromUtf8(entry->pw_name) : QString::number(::geteuid());
}

// A stat line as the kernel writes it, with the fields this list reads filled in.
QByteArray statLine(int pid, const QByteArray& command, qint64 utime, qint64 stime, qint64 start, qint64 rss,
                    quint64 flags = 0)
{
    QList<QByteArray> fields(22, "0");
    fields[0] = "S";
    fields[6] = QByteArray::number(flags);
    fields[11] = QByteArray::number(utime);
    fields[12] = QByteArray::number(stime);
    fields[19] = QByteArray::number(start);
    fields[21] = QByteArray::number(rss);
    return QByteArray::number(pid) + " (" + command + ") " + fields.join(' ') + " 0 0 0\n";
}

QList<int> pids(const QList<ProcessList::Process>& processes)
{
    QList<int> found;
    for (const ProcessList::Process& process : processes)
        found.append(process.pid);
    return found;
}

class ProcessListFixture : public ::testing::Test
{
protected:
    void SetUp() override { proc.createFile(QStringLiteral("uptime"), QByteArray("1000.00 3000.00\n")); }

    void addProcess(int pid, const QByteArray& stat, const QString& exe = {})
    {
        proc.createFile(QString::number(pid) + QStringLiteral("/stat"), stat);
        if (!exe.isEmpty())
            proc.createSymlink(exe, QString::number(pid) + QStringLiteral("/exe"));
    }

    const ProcessList::Process* find(const QList<ProcessList::Process>& list, int pid) const
    {
        auto it = std::find_if(list.begin(), list.end(), [pid](const auto& p) { return p.pid == pid; });
        return it == list.end() ? nullptr : &*it;
    }

    TestDir proc;
};

TEST_F(ProcessListFixture, ReadsTheRecordOfEachProcess)
{
    // Started 800 s after boot, 100 s of processor time in its 200 s: 50 %.
    addProcess(42, statLine(42, "my (odd) tool", 60 * ticks, 40 * ticks, 800 * ticks, 256),
               QStringLiteral("/opt/My Tools/tool"));

    const QList<ProcessList::Process> list = ProcessList::list(proc.path());
    ASSERT_EQ(list.size(), 1);
    const ProcessList::Process& p = list.first();
    EXPECT_EQ(p.pid, 42);
    EXPECT_EQ(p.user, currentUser());
    EXPECT_EQ(p.path, QStringLiteral("/opt/My Tools/tool"));
    EXPECT_EQ(p.command, QStringLiteral("my (odd) tool"));
    EXPECT_DOUBLE_EQ(p.cpu, 50.0);
    EXPECT_EQ(p.residentBytes, 256 * pageSize);
    EXPECT_EQ(p.startTicks, 800 * ticks);
}

// Processor time and resident size that do not fit in 64 bits read as unknown
// rather than wrapping round.
TEST_F(ProcessListFixture, FiguresPast64BitsReadAsUnknown)
{
    const qint64 nearLimit = std::numeric_limits<qint64>::max() - 10;
    addProcess(7, statLine(7, "big", nearLimit, nearLimit, 0, std::numeric_limits<qint64>::max() / 2));
    const QList<ProcessList::Process> list = ProcessList::list(proc.path());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].cpu, 0.0);
    EXPECT_EQ(list[0].residentBytes, 0);
}

TEST_F(ProcessListFixture, PathFallsBackAndSkipsWhatCannotBeRead)
{
    addProcess(7, statLine(7, "kworker/0:1", 0, 0, 0, 0));
    addProcess(9, statLine(9, "updater", 1, 1, 10, 1), QStringLiteral("/usr/lib/updater (deleted)"));
    addProcess(11, "11 garbage without parentheses");
    addProcess(12, "12 (short) S 1 2 3");
    proc.createDir(QStringLiteral("self"));
    proc.createFile(QStringLiteral("13"), QByteArray("a file, not a process"));

    const QList<ProcessList::Process> list = ProcessList::list(proc.path());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].pid, 7);
    EXPECT_EQ(list[0].path, QStringLiteral("kworker/0:1"));
    EXPECT_EQ(list[1].path, QStringLiteral("/usr/lib/updater"));
}

// The processes of one user, read without resolving paths until asked: what the
// Performance screen reads every 3 s.
TEST_F(ProcessListFixture, ListsOneUsersProcessesAndResolvesPathsOnRequest)
{
    addProcess(42, statLine(42, "tool", 0, 0, 0, 256), QStringLiteral("/opt/tool"));
    addProcess(43, statLine(43, "kworker/0:1", 0, 0, 0, 0));

    const QList<ProcessList::Process> mine = ProcessList::listOf(::geteuid(), ProcessList::Paths::later, proc.path());
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine[0].path, QStringLiteral("tool"));
    EXPECT_EQ(mine[0].user, currentUser());
    EXPECT_EQ(mine[0].residentBytes, 256 * pageSize);
    EXPECT_EQ(ProcessList::withPath(mine[0], proc.path()).path, QStringLiteral("/opt/tool"));
    EXPECT_EQ(ProcessList::withPath(mine[1], proc.path()).path, QStringLiteral("kworker/0:1"));
    EXPECT_EQ(ProcessList::listOf(::geteuid(), ProcessList::Paths::read, proc.path()).value(0).path,
              QStringLiteral("/opt/tool"));
    EXPECT_TRUE(ProcessList::listOf(::geteuid() + 1, ProcessList::Paths::read, proc.path()).isEmpty());
}

// A process whose executable link cannot be read (another user's) is known by an
// absolute first argument. Only the listing a screen shows reads its command line,
// from the same read of its arguments.
TEST_F(ProcessListFixture, OnlyAShownListingReadsCommandLines)
{
    addProcess(44, statLine(44, "python3", 0, 0, 100, 64));
    proc.createFile(QStringLiteral("44/cmdline"),
                    QByteArray("/usr/bin/python3\n-m\nhttp.server\n").replace('\n', '\0'));

    const ProcessList::Process listed =
        ProcessList::listOf(::geteuid(), ProcessList::Paths::later, proc.path()).value(0);
    const ProcessList::Process resolved = ProcessList::withPath(listed, proc.path());
    EXPECT_EQ(resolved.path, QStringLiteral("/usr/bin/python3"));
    EXPECT_TRUE(resolved.commandLine.isEmpty());

    ProcessList::UserListing listing(::geteuid(), proc.path());
    const ProcessList::Process shown = listing.withPaths(listing.list()).value(0);
    EXPECT_EQ(shown.path, QStringLiteral("/usr/bin/python3"));
    EXPECT_EQ(shown.commandLine, QStringLiteral("/usr/bin/python3 -m http.server"));
}

// Listed every 3 s, a process shown before has its program read once; a pid
// taken by a new process, or a process that runs another program, is read anew.
TEST_F(ProcessListFixture, AListingKeptReadsNoProgramAgain)
{
    addProcess(42, statLine(42, "tool", 0, 0, 100, 256), QStringLiteral("/opt/tool"));
    addProcess(43, statLine(43, "editor", 0, 0, 100, 128), QStringLiteral("/usr/bin/editor"));
    addProcess(44, statLine(44, "shell", 0, 0, 100, 64), QStringLiteral("/bin/sh"));
    ProcessList::UserListing listing(::geteuid(), proc.path());
    const auto paths = [&listing](qsizetype rows) {
        QStringList found;
        for (const ProcessList::Process& process : listing.withPaths(listing.list().mid(0, rows)))
            found.append(process.path);
        return found;
    };
    EXPECT_EQ(listing.userName(), currentUser());
    EXPECT_EQ(paths(2), QStringList({QStringLiteral("/opt/tool"), QStringLiteral("/usr/bin/editor")}));

    // Links that now lead elsewhere are not read: they belong to the same processes.
    for (const int pid : {42, 43, 44})
        ASSERT_TRUE(QFile::remove(proc.path(QString::number(pid) + QStringLiteral("/exe"))));
    proc.createSymlink(QStringLiteral("/elsewhere/tool"), QStringLiteral("42/exe"));
    proc.createSymlink(QStringLiteral("/elsewhere/editor"), QStringLiteral("43/exe"));
    proc.createSymlink(QStringLiteral("/elsewhere/sh"), QStringLiteral("44/exe"));
    EXPECT_EQ(paths(3), QStringList({QStringLiteral("/opt/tool"), QStringLiteral("/usr/bin/editor"),
                                     QStringLiteral("/elsewhere/sh")}));

    addProcess(42, statLine(42, "tool", 0, 0, 900, 256));       // the pid taken by a new process
    addProcess(43, statLine(43, "vi", 0, 0, 100, 128));          // another program in its place
    EXPECT_EQ(paths(3), QStringList({QStringLiteral("/elsewhere/tool"), QStringLiteral("/elsewhere/editor"),
                                     QStringLiteral("/elsewhere/sh")}));

    // Only the processes of the last call are remembered.
    EXPECT_EQ(paths(1).size(), 1);
    ASSERT_TRUE(QFile::remove(proc.path(QStringLiteral("43/exe"))));
    EXPECT_EQ(paths(2).value(1), QStringLiteral("vi"));
}

// A kernel thread is listed by list(), never by a user's listing, which reads it
// once and then passes over its folder for as long as that folder stays.
TEST_F(ProcessListFixture, AUserListingLeavesKernelThreadsOutAndReadsThemOnce)
{
    constexpr quint64 kernelThread = 0x00200000;
    addProcess(2, statLine(2, "kthreadd", 0, 0, 1, 0, kernelThread));
    addProcess(42, statLine(42, "tool", 0, 0, 100, 256), QStringLiteral("/opt/tool"));
    EXPECT_TRUE(ProcessList::list(proc.path()).value(0).kernelThread);
    EXPECT_FALSE(ProcessList::list(proc.path()).value(1).kernelThread);

    ProcessList::UserListing listing(::geteuid(), proc.path());
    EXPECT_EQ(pids(listing.list()), QList<int>({42}));
    // The same folder is not read again, whatever it would say now.
    addProcess(2, statLine(2, "kthreadd", 0, 0, 1, 0));
    EXPECT_EQ(pids(listing.list()), QList<int>({42}));

    // One just started may yet be a helper about to run a program: it is read
    // again until it has run a while.
    addProcess(3, statLine(3, "kworker/u8:1", 0, 0, 999 * ticks, 0, kernelThread));
    EXPECT_EQ(pids(listing.list()), QList<int>({42}));
    addProcess(3, statLine(3, "modprobe", 0, 0, 999 * ticks, 0));
    EXPECT_EQ(pids(listing.list()), QList<int>({3, 42}));

    // A new process under the pid has a folder of its own.
    proc.createFile(QStringLiteral("2.new/stat"), statLine(2, "editor", 0, 0, 900, 64));
    ASSERT_TRUE(QDir(proc.path(QStringLiteral("2"))).removeRecursively());
    ASSERT_TRUE(QDir(proc.path()).rename(QStringLiteral("2.new"), QStringLiteral("2")));
    EXPECT_EQ(pids(listing.list()), QList<int>({2, 3, 42}));
}

// While the newest pid the kernel gave stays the same, no process has started:
// a listing reads again only those it listed, and lists /proc once one has
// started, or after a few listings all the same.
TEST_F(ProcessListFixture, AUserListingListsProcAgainOnceAProcessHasStarted)
{
    const auto newestPid = [this](int pid) {
        proc.createFile(QStringLiteral("loadavg"), "0.00 0.01 0.05 1/90 " + QByteArray::number(pid) + '\n');
    };
    newestPid(500);
    addProcess(42, statLine(42, "tool", 0, 0, 100, 256));
    addProcess(43, statLine(43, "editor", 0, 0, 100, 128));
    ProcessList::UserListing listing(::geteuid(), proc.path());
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 43}));
    // The newest pid may have been given to a process not yet in /proc: /proc
    // is listed until the figure has been seen twice.
    addProcess(44, statLine(44, "shell", 0, 0, 200, 64));
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 43, 44}));

    addProcess(45, statLine(45, "viewer", 0, 0, 300, 64));
    ASSERT_TRUE(QDir(proc.path(QStringLiteral("43"))).removeRecursively());
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 44})) << "an ended process goes at once";
    newestPid(501);
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 44, 45}));

    addProcess(46, statLine(46, "player", 0, 0, 400, 64));
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 44, 45, 46}));
    addProcess(47, statLine(47, "pager", 0, 0, 500, 64));
    for (int i = 0; i < ProcessList::UserListing::maxListingsWithoutProc; ++i)
        ASSERT_EQ(pids(listing.list()), QList<int>({42, 44, 45, 46})) << i;
    EXPECT_EQ(pids(listing.list()), QList<int>({42, 44, 45, 46, 47}));
}

// Leaves this process a single free descriptor while it lives.
class OneFreeDescriptor
{
public:
    OneFreeDescriptor()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        m_held.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        int highest = 0;
        for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, name.toInt());
        const rlimit lowered{rlim_t(highest) + 2, m_saved.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::dup(m_held.front()); fd >= 0; fd = ::dup(m_held.front()))
            m_held.push_back(fd);
        ::close(m_held.back());
        m_held.pop_back();
    }

    ~OneFreeDescriptor()
    {
        for (const int fd : m_held)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved{};
    std::vector<int> m_held;
};

// A listing of /proc cut short, here for want of descriptors, is not taken for
// the processes there are: the next listing lists /proc again.
TEST_F(ProcessListFixture, AUserListingCutShortIsNotKept)
{
    proc.createFile(QStringLiteral("loadavg"), QByteArray("0.00 0.01 0.05 1/90 500\n"));
    addProcess(42, statLine(42, "tool", 0, 0, 100, 256));
    ProcessList::UserListing listing(::geteuid(), proc.path());
    EXPECT_EQ(pids(listing.list()), QList<int>({42}));
    {
        const OneFreeDescriptor scarce;
        EXPECT_TRUE(listing.list().isEmpty());
    }
    EXPECT_EQ(pids(listing.list()), QList<int>({42}));
}

TEST_F(ProcessListFixture, OwnerWithoutANameIsShownAsItsUid)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs chown";
    addProcess(5, statLine(5, "daemon", 0, 0, 0, 0));
    ASSERT_EQ(::chown(QFile::encodeName(proc.path(QStringLiteral("5"))).constData(), 54321, 54321), 0);
    EXPECT_EQ(ProcessList::list(proc.path()).value(0).user, QStringLiteral("54321"));
}

// Another user's process (root's, say) shows no executable link; its first argument
// names it when it is an absolute path, so a helper inside an application is found.
TEST_F(ProcessListFixture, AnUnreadableLinkFallsBackToAnAbsoluteFirstArgument)
{
    const auto bytes = [](const auto& literal) { return QByteArray(literal, sizeof literal - 1); };
    addProcess(20, statLine(20, "helper", 0, 0, 0, 0).replace(") S 0 ", ") S 1 "));
    proc.createFile(QStringLiteral("20/cmdline"), bytes("/Applications/Foo.app/Contents/MacOS/helper\0--daemon\0"));
    addProcess(21, statLine(21, "worker", 0, 0, 0, 0));
    proc.createFile(QStringLiteral("21/cmdline"), bytes("worker\0-x\0"));
    proc.createFile(QStringLiteral("21/environ"), bytes("A=1\0APPIMAGE=/home/u/Foo.AppImage\0B=2\0"));

    const QList<ProcessList::Process> list = ProcessList::list(proc.path());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, QStringLiteral("/Applications/Foo.app/Contents/MacOS/helper"));
    EXPECT_EQ(list[0].parentPid, 1);
    EXPECT_EQ(list[1].path, QStringLiteral("worker")) << "a relative first argument names nothing";
    EXPECT_EQ(ProcessList::environmentValue(21, QStringLiteral("APPIMAGE"), proc.path()),
              QStringLiteral("/home/u/Foo.AppImage"));
}

// The display a process uses comes from its own environment, read whole: one that
// names no DISPLAY has no X window, one that cannot be read, or is cut at the bound
// of its read (DISPLAY may come after), tells nothing.
TEST_F(ProcessListFixture, TheDisplayOfAProcessIsReadWholeOrNotAtAll)
{
    const auto bytes = [](const auto& literal) { return QByteArray(literal, sizeof literal - 1); };
    const QByteArray past(256 * 1024, 'x');
    struct Case
    {
        int pid;
        std::optional<QByteArray> environment; // none: no environ file to read
        std::optional<XDisplay> display;
    };
    const QList<Case> cases{
        {30, bytes("A=1\0DISPLAY=:7\0XAUTHORITY=/run/auth\0HOME=/home/u\0"),
         XDisplay{QStringLiteral(":7"), QStringLiteral("/run/auth")}},
        {31, bytes("DISPLAY=localhost:10.0\0HOME=/home/u\0"),
         XDisplay{QStringLiteral("localhost:10.0"), QStringLiteral("/home/u/.Xauthority")}},
        {32, bytes("A=1\0HOME=/home/u\0"), XDisplay{}},
        {33, std::nullopt, std::nullopt},
        {34, "A=" + past + bytes("\0DISPLAY=:7\0"), std::nullopt},
    };
    for (const Case& c : cases) {
        addProcess(c.pid, statLine(c.pid, "app", 0, 0, 0, 0));
        if (c.environment)
            proc.createFile(QStringLiteral("%1/environ").arg(c.pid), *c.environment);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        EXPECT_EQ(ProcessDisplay::of(c.pid, proc.path()), c.display);
    }
    EXPECT_EQ(ProcessList::environmentValue(32, QStringLiteral("DISPLAY"), proc.path()), QString());
    EXPECT_EQ(ProcessList::environmentValue(33, QStringLiteral("DISPLAY"), proc.path()), std::nullopt);
}

TEST_F(ProcessListFixture, ListsThisProcessFromTheRealProc)
{
    const QList<ProcessList::Process> list = ProcessList::list();
    const ProcessList::Process* self = find(list, int(::getpid()));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->path, QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    EXPECT_EQ(self->user, currentUser());
    EXPECT_GT(self->residentBytes, 0);
    EXPECT_GT(self->startTicks, 0);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
}

TEST(ProcessListText, RendersTheColumnsAsked)
{
    ProcessList::Process tool;
    tool.pid = 412;
    tool.user = QStringLiteral("alice");
    tool.path = QStringLiteral("/Applications/Photo Tool.app/Contents/MacOS/Photo Tool");
    tool.cpu = 12.345;
    tool.residentBytes = 1024 * 1024;
    ProcessList::Process idle;
    idle.pid = 1;
    idle.user = QStringLiteral("root");
    idle.path = QStringLiteral("/sbin/init");

    EXPECT_EQ(ProcessList::asPsText({tool, idle}),
              QStringLiteral("    412 alice /Applications/Photo Tool.app/Contents/MacOS/Photo Tool\n"
              "      1 root /sbin/init\n"));
    EXPECT_EQ(
        ProcessList::asPsText({tool}, QStringLiteral("pid=,pcpu=,rss=,user=,comm=")),
        QStringLiteral("    412 12.3   1024 alice /Applications/Photo Tool.app/Contents/MacOS/Photo Tool\n"));
    EXPECT_EQ(ProcessList::asPsText({}), QStringLiteral(""));
}

TEST(ProcessListText, ControlCharactersCannotAddALine)
{
    // An executable whose path forges a second line: pid 1 of root inside a bundle.
    ProcessList::Process forger;
    forger.pid = 4242;
    forger.user = QStringLiteral("mal\tlory");
    forger.path = QStringLiteral("/tmp/x\n      1 root /Applications/Mail.app/Contents/MacOS/Mail\r");

    EXPECT_EQ(
        ProcessList::asPsText({forger}),
        QStringLiteral("   4242 mal?lory /tmp/x?      1 root /Applications/Mail.app/Contents/MacOS/Mail?\n"));
}

} // namespace
