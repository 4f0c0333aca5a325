#include "platform/ProcessList.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtNumeric>

#include <algorithm>
#include <climits>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
};

// Bounds of the per-process files read beside stat: an argument list or environment
// can be megabytes long, and only its first argument (a path) or one variable is wanted.
constexpr qint64 maxCommandLine = PATH_MAX + 1;
constexpr qint64 maxEnvironment = 256 * 1024;

QByteArray readFile(const QString& path, qint64 maxBytes = -1)
{
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return {};
    if (maxBytes < 0)
        return file.readAll();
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

// The first argument of /proc/PID/cmdline when it is an absolute path.
QString firstArgument(const QString& processFolder)
{
    const QByteArray arguments = readFile(processFolder + QStringLiteral("/cmdline"), maxCommandLine);
    const QByteArray first = arguments.left(arguments.indexOf('\0'));
    return first.startsWith('/') ? QFile::decodeName(first) : QString();
}

// "PID (COMM) STATE …": the command may hold blanks and parentheses, so it runs to
// the last ')'; the numbered fields follow it.
std::optional<StatFields> parseStat(const QByteArray& text)
{
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 of stat(5): utime is 14, stime 15, starttime 22, rss 24.
    if (fields.size() < 22)
        return std::nullopt;
    StatFields stat;
    stat.command = QString::fromUtf8(text.mid(open + 1, close - open - 1));
    stat.parentPid = fields[1].toInt();
    // A figure that does not fit reads as unknown (0): kernels print none such, a
    // fixture or a future field layout might.
    if (qAddOverflow(fields[11].toLongLong(), fields[12].toLongLong(), &stat.cpuTicks))
        stat.cpuTicks = 0;
    stat.startTicks = fields[19].toLongLong();
    stat.residentPages = fields[21].toLongLong();
    return stat;
}

QString resolvedPath(const QString& folder, const QString& command);

class Reader
{
public:
    explicit Reader(const QString& procRoot)
        : m_root(procRoot),
          m_ticksPerSecond(double(::sysconf(_SC_CLK_TCK))),
          m_pageSize(::sysconf(_SC_PAGESIZE)),
          m_uptime(readFile(procRoot + QStringLiteral("/uptime")).split(' ').value(0).toDouble())
    {
    }

    // The record of process `pid`, when it can be read and, with `onlyOf`, belongs
    // to that user.
    std::optional<Process> read(int pid, std::optional<uid_t> onlyOf = std::nullopt, Paths paths = Paths::read)
    {
        const QString folder = m_root + u'/' + QString::number(pid);
        struct stat owner;
        if (::stat(QFile::encodeName(folder).constData(), &owner) != 0)
            return std::nullopt;
        if (onlyOf && owner.st_uid != *onlyOf)
            return std::nullopt;
        const std::optional<StatFields> stat = parseStat(readFile(folder + QStringLiteral("/stat")));
        if (!stat)
            return std::nullopt;

        Process process;
        process.pid = pid;
        process.user = user(owner.st_uid);
        process.command = stat->command;
        process.path = paths == Paths::read ? resolvedPath(folder, stat->command) : stat->command;
        process.cpu = cpuPercent(*stat);
        if (qMulOverflow(stat->residentPages, m_pageSize, &process.residentBytes))
            process.residentBytes = 0;
        process.startTicks = stat->startTicks;
        process.parentPid = stat->parentPid;
        return process;
    }

private:
    // As ps computes %CPU: cpu time over the time since the process started.
    double cpuPercent(const StatFields& stat) const
    {
        const double elapsed = m_uptime - double(stat.startTicks) / m_ticksPerSecond;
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

    QString m_root;
    double m_ticksPerSecond;
    qint64 m_pageSize;
    double m_uptime;
    QHash<uid_t, QString> m_users;
};

// The executable's path, else an absolute first argument, else the command name.
QString resolvedPath(const QString& folder, const QString& command)
{
    QString path = executablePath(folder);
    if (path.isEmpty())
        path = firstArgument(folder);
    return path.isEmpty() ? command : path;
}

QList<int> processIds(const QString& procRoot)
{
    QList<int> pids;
    const QStringList names = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool isNumber = false;
        const int pid = name.toInt(&isNumber);
        if (isNumber && pid > 0)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

QList<Process> readAll(const QString& procRoot, std::optional<uid_t> onlyOf, Paths paths)
{
    Reader reader(procRoot);
    QList<Process> processes;
    for (int pid : processIds(procRoot)) {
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

QString environmentValue(int pid, const QString& name, const QString& procRoot)
{
    const QByteArray prefix = QFile::encodeName(name) + '=';
    const QByteArray environment =
        readFile(procRoot + u'/' + QString::number(pid) + QStringLiteral("/environ"), maxEnvironment);
    for (const QByteArray& variable : environment.split('\0')) {
        if (variable.startsWith(prefix))
            return QFile::decodeName(variable.mid(prefix.size()));
    }
    return {};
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
