#include "platform/processes/ProcessList.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FolderEntries.h"

#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QtNumeric>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ProcessList {

namespace {

// The fields of /proc/PID/stat this list needs.
struct StatFields
{
    QString command;
    qint64 cpuTicks = 0;   // utime + stime
    qint64 startTicks = 0;
    qint64 residentPages = 0;
    int parentPid = 0;
    quint64 flags = 0;
    bool ended = false; // state Z (a zombie) or X (dead)
};

// The kernel's flag for a thread of its own (PF_KTHREAD).
constexpr quint64 kernelThreadFlag = 0x00200000;

// Bounds of the per-process files read beside stat: an argument list or environment
// can be megabytes long, and only its first argument (a path) and the start of the
// rest, or one variable, is wanted.
constexpr qint64 maxCommandLine = PATH_MAX + 1;
constexpr qint64 maxShownCommandLine = 4096;
constexpr qint64 maxEnvironment = 256 * 1024;

QByteArray readFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return {};
    // In small pieces: these files are mostly short, and read for every process.
    QByteArray bytes;
    while (bytes.size() < maxBytes) {
        const QByteArray piece = file.read(std::min<qint64>(4096, maxBytes - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// The whole of a small file from /proc (a stat line), or nothing: such a file
// hands all it holds to one read, so a short read is its end. Without QFile, and in
// one read, as it is read for each process every few seconds.
std::optional<QByteArray> readSmall(const QByteArray& path)
{
    const FileDescriptor file = FileDescriptor::openSmallFile(path, FileStatus::Links::followed);
    if (!file.isOpen())
        return std::nullopt;
    char buffer[4096];
    const qint64 got = FileDescriptor::readAt(file.get(), buffer, sizeof buffer, 0);
    if (got < 0 || got == qint64(sizeof buffer))
        return std::nullopt; // longer than any stat line
    return QByteArray(buffer, got);
}

// The start of /proc/PID/cmdline: its arguments, each ended by a NUL.
QByteArray argumentsOf(const QString& processFolder)
{
    return readFile(processFolder + QStringLiteral("/cmdline"), std::max(maxCommandLine, maxShownCommandLine));
}

// The first of `arguments` when it is an absolute path.
QString firstArgument(const QByteArray& arguments)
{
    const QByteArray first = arguments.left(arguments.indexOf('\0'));
    return first.startsWith('/') ? QFile::decodeName(first) : QString();
}

// `arguments` joined by spaces, from their first 4 KiB.
QString commandLine(QByteArray arguments)
{
    arguments.truncate(maxShownCommandLine);
    while (arguments.endsWith('\0'))
        arguments.chop(1);
    return QString::fromUtf8(arguments.replace('\0', ' '));
}

// The blank-separated words of `text`, as views into it.
QList<std::string_view> words(std::string_view text)
{
    QList<std::string_view> found;
    std::size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(" \t\n", at);
        if (at == std::string_view::npos)
            return found;
        const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
        found.append(text.substr(at, end - at));
        at = end;
    }
}

// A whole word as a number; 0 when it is none or does not fit.
template <typename Number>
Number number(std::string_view word)
{
    Number value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() ? value : 0;
}

// "PID (COMM) STATE …": the command may hold blanks and parentheses, so it runs to
// the last ')'; the numbered fields follow it.
std::optional<StatFields> parseStat(const QByteArray& text)
{
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<std::string_view> fields
        = words(std::string_view(text.constData() + close + 1, std::size_t(text.size() - close - 1)));
    // fields[0] is field 3 of stat(5): utime is 14, stime 15, starttime 22, rss 24.
    if (fields.size() < 22)
        return std::nullopt;
    StatFields stat;
    stat.command = QString::fromUtf8(text.constData() + open + 1, close - open - 1);
    stat.ended = fields[0] == "Z" || fields[0] == "X" || fields[0] == "x";
    stat.parentPid = number<int>(fields[1]);
    stat.flags = number<quint64>(fields[6]);
    // A figure that does not fit reads as unknown (0): kernels print none such, a
    // fixture or a future field layout might.
    if (qAddOverflow(number<qint64>(fields[11]), number<qint64>(fields[12]), &stat.cpuTicks))
        stat.cpuTicks = 0;
    stat.startTicks = number<qint64>(fields[19]);
    stat.residentPages = number<qint64>(fields[21]);
    return stat;
}

QString resolvedPath(const QString& folder, const QString& command,
                     const std::optional<QByteArray>& arguments = std::nullopt);

class Reader
{
public:
    explicit Reader(const QString& procRoot)
        : m_rootName(QFile::encodeName(procRoot)),
          m_ticksPerSecond(double(::sysconf(_SC_CLK_TCK))),
          m_pageSize(::sysconf(_SC_PAGESIZE)),
          m_uptime(readSmall(m_rootName + "/uptime").value_or(QByteArray()).split(' ').value(0).toDouble())
    {
    }

    // A name the caller knows already is not looked up again.
    void knowUser(uid_t uid, const QString& name) { m_users.insert(uid, name); }

    // The record of process `pid`, when it can be read and, with `onlyOf`, belongs
    // to that user.
    std::optional<Process> read(int pid, std::optional<uid_t> onlyOf = std::nullopt, Paths paths = Paths::read)
    {
        const QByteArray folder = m_rootName + '/' + QByteArray::number(pid);
        struct stat owner;
        if (::stat(folder.constData(), &owner) != 0)
            return std::nullopt;
        if (onlyOf && owner.st_uid != *onlyOf)
            return std::nullopt;
        const std::optional<QByteArray> statLine = readSmall(folder + "/stat");
        const std::optional<StatFields> stat = statLine ? parseStat(*statLine) : std::nullopt;
        if (!stat)
            return std::nullopt;

        Process process;
        process.pid = pid;
        process.user = user(owner.st_uid);
        process.command = stat->command;
        process.path = paths == Paths::read ? resolvedPath(QFile::decodeName(folder), stat->command) : stat->command;
        process.cpu = cpuPercent(*stat);
        if (qMulOverflow(stat->residentPages, m_pageSize, &process.residentBytes))
            process.residentBytes = 0;
        process.startTicks = stat->startTicks;
        process.parentPid = stat->parentPid;
        process.kernelThread = stat->flags & kernelThreadFlag;
        process.ended = stat->ended;
        return process;
    }

    // Seconds since a process that started `startTicks` after boot did so.
    double secondsRunning(qint64 startTicks) const { return m_uptime - double(startTicks) / m_ticksPerSecond; }

private:
    // As ps computes %CPU: cpu time over the time since the process started.
    double cpuPercent(const StatFields& stat) const
    {
        const double elapsed = secondsRunning(stat.startTicks);
        if (elapsed <= 0)
            return 0;
        return 100.0 * (double(stat.cpuTicks) / m_ticksPerSecond) / elapsed;
    }

    QString user(uid_t uid)
    {
        auto known = m_users.constFind(uid);
        if (known == m_users.constEnd())
            known = m_users.insert(uid, userName(uid));
        return *known;
    }

    QByteArray m_rootName;
    double m_ticksPerSecond;
    qint64 m_pageSize;
    double m_uptime;
    QHash<uid_t, QString> m_users;
};

// The executable's path, else an absolute first argument (of `arguments` when they
// have been read), else the command name.
QString resolvedPath(const QString& folder, const QString& command, const std::optional<QByteArray>& arguments)
{
    QString path = executablePath(folder);
    if (path.isEmpty())
        path = firstArgument(arguments ? *arguments : argumentsOf(folder));
    return path.isEmpty() ? command : path;
}

// `process` with its path resolved and its command line, from one read of its
// arguments.
Process withProgram(Process process, const QString& procRoot)
{
    const QString folder = procRoot + u'/' + QString::number(process.pid);
    const QByteArray arguments = argumentsOf(folder);
    process.path = resolvedPath(folder, process.command, arguments);
    process.commandLine = commandLine(arguments);
    return process;
}

// The folders of /proc named by a number, by pid, with their inode numbers;
// `complete` tells whether the whole of /proc could be listed.
QList<std::pair<int, quint64>> processFolders(const QString& procRoot, bool* complete = nullptr)
{
    QList<std::pair<int, quint64>> found;
    const FileDescriptor folder = FileDescriptor::openFolder(procRoot);
    std::vector<FolderEntries::Named> entries;
    // What was read before an error still counts.
    const bool listed = folder.isOpen() && FolderEntries::listEntries(folder.get(), &entries) == 0;
    if (complete)
        *complete = listed;
    for (const FolderEntries::Named& entry : entries) {
        const int pid = number<int>(std::string_view(entry.name.constData(), std::size_t(entry.name.size())));
        if (pid > 0)
            found.append({pid, quint64(entry.inode)});
    }
    std::sort(found.begin(), found.end());
    // A folder is known by its number only where numbers are its own: the kernel
    // gives 1 to a folder it could not set up, and a listing may give none.
    QHash<quint64, int> uses;
    for (const auto& [pid, inode] : std::as_const(found))
        ++uses[inode];
    for (auto& [pid, inode] : found) {
        if (inode <= 1 || uses.value(inode) > 1)
            inode = 0;
    }
    return found;
}

// The pid the kernel gave last, the fifth field of loadavg ("0.20 0.18 0.12
// 1/80 11206"); 0 when it cannot be read.
int newestPid(const QString& procRoot)
{
    const std::optional<QByteArray> line = readSmall(QFile::encodeName(procRoot) + "/loadavg");
    if (!line)
        return 0;
    const QList<std::string_view> fields = words(std::string_view(line->constData(), std::size_t(line->size())));
    return fields.size() >= 5 ? std::max(0, number<int>(fields[4])) : 0;
}

QList<Process> readAll(const QString& procRoot, std::optional<uid_t> onlyOf, Paths paths)
{
    Reader reader(procRoot);
    QList<Process> processes;
    for (const auto& [pid, inode] : processFolders(procRoot)) {
        if (std::optional<Process> process = reader.read(pid, onlyOf, paths))
            processes.append(*process);
    }
    return processes;
}

// As ps prints names: a control character (a line feed, say) shows as '?', so no
// name can add a line or a column of its own.
QString printable(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return text;
}

QString column(const Process& process, const QString& name)
{
    if (name == u"pid")
        return QString::number(process.pid).rightJustified(7);
    if (name == u"pcpu")
        return QString::number(process.cpu, 'f', 1).rightJustified(4);
    if (name == u"rss")
        return QString::number(process.residentBytes / 1024).rightJustified(6);
    if (name == u"user")
        return printable(process.user);
    if (name == u"comm")
        return printable(process.path);
    return QStringLiteral("-");
}

} // namespace

QString userName(uint uid)
{
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromUtf8(found->pw_name);
    return QString::number(uid);
}

QString executablePath(const QString& processFolder)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(processFolder + QStringLiteral("/exe")).constData(),
                                      buffer, sizeof buffer);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, length));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

std::optional<QString> environmentValue(int pid, const QString& name, const QString& procRoot)
{
    const QByteArray prefix = QFile::encodeName(name) + '=';
    QFile file(procRoot + u'/' + QString::number(pid) + QStringLiteral("/environ"));
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return std::nullopt;
    // One byte past the bound tells an environment cut short from one that fits.
    QByteArray environment;
    while (environment.size() <= maxEnvironment) {
        const QByteArray piece = file.read(std::min<qint64>(4096, maxEnvironment + 1 - environment.size()));
        if (piece.isEmpty())
            break;
        environment += piece;
    }
    if (environment.size() > maxEnvironment || file.error() != QFileDevice::NoError)
        return std::nullopt;
    for (const QByteArray& variable : environment.split('\0')) {
        if (variable.startsWith(prefix))
            return QFile::decodeName(variable.mid(prefix.size()));
    }
    return QString();
}

QList<Process> list(const QString& procRoot)
{
    return readAll(procRoot, std::nullopt, Paths::read);
}

QList<Process> listOf(uint uid, Paths paths, const QString& procRoot)
{
    return readAll(procRoot, uid_t(uid), paths);
}

Process withPath(Process process, const QString& procRoot)
{
    process.path = resolvedPath(procRoot + u'/' + QString::number(process.pid), process.command);
    return process;
}

UserListing::UserListing(uint uid, const QString& procRoot)
    : m_uid(uid)
    , m_root(procRoot)
{
}

QString UserListing::userName()
{
    const QMutexLocker lock(&m_lock);
    if (m_userName.isEmpty())
        m_userName = ProcessList::userName(m_uid);
    return m_userName;
}

QList<Process> UserListing::list()
{
    Seen before;
    {
        const QMutexLocker lock(&m_lock);
        before = m_seen;
    }
    // Read before /proc is listed: a process started after that changes it.
    const int newest = newestPid(m_root);
    // The same figure twice over: a process given the newest pid just before
    // the last listing may have reached /proc only after it was listed.
    const bool noneStarted = newest > 0 && newest == before.newestPid && before.newestPidSettled
                             && before.listingsSinceProc < maxListingsWithoutProc;
    Reader reader(m_root);
    reader.knowUser(uid_t(m_uid), userName());
    Seen now;
    now.newestPid = newest;
    now.newestPidSettled = newest == before.newestPid;
    now.listingsSinceProc = noneStarted ? before.listingsSinceProc + 1 : 0;
    if (noneStarted)
        now.kernelThreads = before.kernelThreads;
    QList<Process> processes;
    bool complete = true;
    for (const Folder& folder : noneStarted ? before.listed : processFolders(m_root, &complete)) {
        if (before.kernelThreads.contains(folder)) {
            now.kernelThreads.insert(folder);
            continue;
        }
        std::optional<Process> process = reader.read(folder.first, uid_t(m_uid), Paths::later);
        if (!process)
            continue;
        // Read after the folder was listed, a kernel thread may have taken a
        // process's pid: the folder kept is then one no process has any more.
        // A helper the kernel starts for a program (modprobe, say) carries the
        // kernel thread's flag until it runs that program, on older kernels: only
        // a kernel thread that has run a while is known as one.
        if (process->kernelThread) {
            if (folder.second != 0 && reader.secondsRunning(process->startTicks) > kernelThreadSettleSeconds)
                now.kernelThreads.insert(folder);
        } else {
            now.listed.append(folder);
            processes.append(*std::move(process));
        }
    }
    // A listing of /proc cut short (descriptors run out, say) is not kept for the next.
    if (!complete)
        now.newestPid = 0;
    const QMutexLocker lock(&m_lock);
    m_seen = std::move(now);
    return processes;
}

QList<Process> UserListing::withPaths(QList<Process> processes)
{
    QHash<Key, Program> known;
    {
        const QMutexLocker lock(&m_lock);
        known = m_programs;
    }
    QHash<Key, Program> seen;
    for (Process& process : processes) {
        const Key key{process.pid, process.startTicks};
        const auto program = known.constFind(key);
        if (program != known.constEnd() && program->command == process.command) {
            process.path = program->path;
            process.commandLine = program->commandLine;
        } else {
            process = withProgram(std::move(process), m_root);
        }
        seen.insert(key, {process.command, process.path, process.commandLine});
    }
    const QMutexLocker lock(&m_lock);
    m_programs = std::move(seen);
    return processes;
}

std::optional<Process> find(int pid, const QString& procRoot)
{
    if (pid <= 0)
        return std::nullopt;
    return Reader(procRoot).read(pid);
}

QString asPsText(const QList<Process>& processes, const QString& format)
{
    QStringList columns = format.split(u',', Qt::SkipEmptyParts);
    for (QString& name : columns)
        name = name.trimmed().remove(u'=');

    QString text;
    for (const Process& process : processes) {
        QStringList line;
        for (const QString& name : columns)
            line.append(column(process, name));
        text += line.join(u' ') + u'\n';
    }
    return text;
}

} // namespace ProcessList
