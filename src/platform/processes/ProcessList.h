#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The running processes, read from /proc: the records `ps -axo pid=,user=,comm=`
// (plus cpu and resident size) would give.
namespace ProcessList {

struct Process
{
    int pid = 0;
    QString user;         // owner of /proc/PID (the uid as text when it has no name)
    // Full executable path: /proc/PID/exe; for a process of another user, whose link
    // cannot be read, the first argument of /proc/PID/cmdline when it is an absolute
    // path (the process wrote it itself: check the link again before acting on it);
    // else the command name.
    QString path;
    QString command;      // the short command name (comm of /proc/PID/stat)
    // The command line, its arguments joined by spaces (its first 4 KiB); read by
    // UserListing::withPaths only, for the few processes a screen shows.
    QString commandLine;
    double cpu = 0;       // percent of one core over the process's lifetime
    qint64 residentBytes = 0;
    qint64 startTicks = 0; // start time in clock ticks since boot, to re-check a pid
    int parentPid = 0;
    bool kernelThread = false; // no program of its own: nothing to show or quit
    // It has ended and waits for its parent to collect it (a zombie): still listed
    // by the kernel, with nothing left to ask or show.
    bool ended = false;
};

// All processes that can be read, by pid; `procRoot` lets tests point at a fixture tree.
QList<Process> list(const QString& procRoot = QStringLiteral("/proc"));

// Whether a listing resolves each process's executable (a link and perhaps its
// argument list read per process) or leaves `path` as the command name, for
// `withPath` to fill in on the few records that need it.
enum class Paths { read, later };

// The processes of user `uid`, by pid; those of others are passed over before
// anything of theirs is read.
QList<Process> listOf(uint uid, Paths paths = Paths::read, const QString& procRoot = QStringLiteral("/proc"));

// `process` with its path resolved as `list` resolves it.
Process withPath(Process process, const QString& procRoot = QStringLiteral("/proc"));

// One user's processes listed again and again, as a screen that keeps its list
// fresh does: what stays the same while a process lives is read once. The user's
// name, and the program of a process (by pid, start time and command name: a pid
// is reused only by a process that started later, and a program that runs another
// in its place changes its name). Kernel threads are left out, and once seen
// running a while are passed over unread while their /proc folder stays (such a
// thread never becomes a program; a new process under the same pid gets a new
// folder). While no process
// or thread has been started since the last two listings (the newest pid the
// kernel gave, in /proc/loadavg, is the same), only the processes listed then are
// read again, and /proc itself is listed every few listings all the same (a
// process given a chosen pid, or one that becomes the user's under its pid, shows
// then at the latest). Whoever acts
// on a process checks its program again first. May be used from several threads.
class UserListing
{
public:
    // How many listings in a row may go without listing /proc.
    static constexpr int maxListingsWithoutProc = 10;
    // How long a kernel thread runs before it is known as one for good.
    static constexpr double kernelThreadSettleSeconds = 2;

    explicit UserListing(uint uid, const QString& procRoot = QStringLiteral("/proc"));

    // listOf(uid, Paths::later), without kernel threads.
    QList<Process> list();
    // `processes` (from list()) with their paths, resolved as withPath() resolves
    // them, and their command lines (each argument list read once for both); those
    // given to the last call are not read again. Only those given now are
    // remembered.
    QList<Process> withPaths(QList<Process> processes);
    // The login name of the user.
    QString userName();

private:
    struct Program
    {
        QString command;
        QString path;
        QString commandLine;
    };
    // A process: its id and start time.
    using Key = std::pair<int, qint64>;
    // A process's folder in /proc: its id and inode number.
    using Folder = std::pair<int, quint64>;
    // What one listing leaves for the next.
    struct Seen
    {
        QSet<Folder> kernelThreads;
        QList<Folder> listed; // the user's processes
        int newestPid = 0;     // 0: unknown
        bool newestPidSettled = false; // the same at the listing before
        int listingsSinceProc = 0; // listings that did not list /proc
    };

    const uint m_uid;
    const QString m_root;
    QMutex m_lock;
    QString m_userName;
    QHash<Key, Program> m_programs;
    Seen m_seen;
};

// The record of one process, read now; nothing when it has gone or cannot be read.
std::optional<Process> find(int pid, const QString& procRoot = QStringLiteral("/proc"));

// The login name of user `uid`; the number as text when it has no name.
QString userName(uint uid);

// The executable of the process whose /proc folder is given ("/proc/self", say): the
// target of its exe link, without the " (deleted)" the kernel adds once the file has
// been replaced or removed; empty when the link cannot be read.
QString executablePath(const QString& processFolder);

// The value of the variable `name` in the environment process `pid` started with;
// empty when it has none. Nothing when its environment cannot be read whole: it is
// another user's, it has gone, or it is longer than the 256 KiB read of it (the
// variable may come after).
std::optional<QString> environmentValue(int pid, const QString& name, const QString& procRoot = QStringLiteral("/proc"));

// The text `ps -axo FORMAT` prints for those records, one line each, for the columns
// pid, pcpu, rss (KiB), user and comm (the full executable path, as macOS ps prints
// it), e.g. "pid=,pcpu=,rss=,user=,comm=". Control characters in user and comm are
// written as '?', as ps does.
QString asPsText(const QList<Process>& processes,
                 const QString& format = QStringLiteral("pid=,user=,comm="));

} // namespace ProcessList
