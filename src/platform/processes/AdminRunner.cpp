#include "platform/processes/AdminRunner.h"

#include "platform/files/FileDescriptor.h"
#include "platform/processes/ToolRunner.h"

#include <QMutex>

#include <chrono>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace AdminRunner {

namespace {

using namespace std::chrono_literals;

QMutex runnerLock;
Runner injectedRunner;

// Room for the password prompt and for a long removal behind it.
constexpr auto kScriptLimit = 1h;

// The search path of a script run as root: the system's own folders only.
QProcessEnvironment rootEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    return environment;
}

// Once written, the file is sealed: not even a process of this user that opens it
// through /proc while the password prompt is up can change what root reads.
constexpr int kSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        written += got;
    }
    return true;
}

// Whether the sealed file holds `bytes` exactly: a write that came in before the seal
// is seen here.
bool holdsExactly(int fd, const QByteArray& bytes)
{
    QByteArray read(bytes.size() + 1, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < read.size()) {
        const qint64 got = FileDescriptor::readAt(fd, read.data() + filled, size_t(read.size() - filled), filled);
        if (got <= 0)
            break;
        filled += got;
    }
    return filled == bytes.size() && QByteArrayView(read.constData(), filled) == bytes;
}

// `input` in a sealed file of memory with no name in any folder, read from its start:
// no other process can swap or change it, and reading it never blocks.
FileDescriptor inputFile(const QByteArray& input, QString* failure)
{
    FileDescriptor file(::memfd_create("brimstack-admin-input", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file.isOpen() || !writeAll(file.get(), input) || ::fcntl(file.get(), F_ADD_SEALS, kSeals) != 0
        || ::lseek(file.get(), 0, SEEK_SET) != 0) {
        *failure = qt_error_string(errno ? errno : EIO);
        return {};
    }
    if (!holdsExactly(file.get(), input)) {
        *failure = QStringLiteral("the list was changed before it was sealed");
        return {};
    }
    return file;
}

Result runProcess(const QString& program, const QStringList& args, bool prompted, const QByteArray& input)
{
    Result result;
    result.prompted = false;
    FileDescriptor inputFd;
    if (!input.isEmpty()) {
        QString failure;
        inputFd = inputFile(input, &failure);
        if (!inputFd.isOpen()) {
            result.stdErr = QStringLiteral("Couldn't pass the list to %1: %2").arg(program, failure);
            return result;
        }
    }
    ToolRunner::Command command{
        .program = program,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(kScriptLimit),
        .channels = ToolRunner::Channels::Separate,
        .input = inputFd.get(),
    };
    // pkexec clears the environment itself; a shell started directly gets a fixed one.
    if (!prompted)
        command.environment = rootEnvironment();
    const ToolRunner::Result ran = ToolRunner::run(command);
    result.prompted = ran.started() && prompted;
    if (!ran.started()) {
        result.stdErr = QStringLiteral("Couldn't start %1: %2").arg(program, ran.failure);
        return result;
    }
    result.status = ran.exitCode.value_or(-1);
    result.stdOut = ran.output;
    result.stdErr = ran.errors;
    return result;
}

// The script is one argument of /bin/sh -c, so nothing in it is re-read by another shell.
Result runWithRootRights(const QString& script, const QByteArray& input)
{
    const QStringList shellArgs{QStringLiteral("-c"), script};
    if (::geteuid() == 0)
        return runProcess(QStringLiteral("/bin/sh"), shellArgs, false, input);
    return runProcess(QStringLiteral("/usr/bin/pkexec"), QStringList{QStringLiteral("/bin/sh")} + shellArgs, true,
                      input);
}

} // namespace

Result run(const QString& script, const QByteArray& input)
{
    Runner runner;
    {
        QMutexLocker locker(&runnerLock);
        runner = injectedRunner;
    }
    return runner ? runner(script, input) : runWithRootRights(script, input);
}

void setRunner(Runner runner)
{
    QMutexLocker locker(&runnerLock);
    injectedRunner = std::move(runner);
}

} // namespace AdminRunner
