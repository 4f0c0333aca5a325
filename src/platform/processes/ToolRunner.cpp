#include "platform/processes/ToolRunner.h"

#include "platform/processes/ProcessHandle.h"
#include "platform/processes/Utf8Stream.h"

#include <QFile>
#include <QMutex>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ToolRunner {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTermGrace = 2s;   // from SIGTERM to SIGKILL
constexpr auto kKillWait = 2s;    // for the end after SIGKILL
constexpr auto kOutputGrace = 2s; // for the last output once the tool has ended
// Without a pidfd the tool's end is noticed by looking this often.
constexpr auto kExitPollInterval = 50ms;

// argv and envp for posix_spawn: the bytes and the pointer array that names them.
class CStrings
{
public:
    explicit CStrings(const QStringList& texts)
    {
        m_bytes.reserve(texts.size());
        for (const QString& text : texts)
            m_bytes.push_back(QFile::encodeName(text));
        for (QByteArray& bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char* const* data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char*> m_pointers;
};

struct Spawned
{
    pid_t pid = -1;
    int output = -1; // read end of the tool's output pipe
    int errors = -1; // read end of its standard error, with Channels::Separate
    QString failure;
};

// Tools that outlived SIGKILL (stuck in the kernel) wait here until they end; each
// later run reaps those that have.
class Unreaped
{
public:
    void add(pid_t pid)
    {
        QMutexLocker locker(&m_mutex);
        m_pids.push_back(pid);
    }

    void reapEnded()
    {
        QMutexLocker locker(&m_mutex);
        std::erase_if(m_pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    }

private:
    QMutex m_mutex;
    std::vector<pid_t> m_pids;
};

Unreaped& unreaped()
{
    static Unreaped list;
    return list;
}

void closeBoth(const int ends[2])
{
    ::close(ends[0]);
    ::close(ends[1]);
}

// The signals a tool must find at their defaults, whatever this process does with them.
sigset_t defaultSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&set, sig);
    return set;
}

Spawned spawn(const Command& command)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {-1, -1, -1, qt_error_string(errno)};
    int errorEnds[2] = {-1, -1};
    const bool separate = command.channels == Channels::Separate;
    if (separate && ::pipe2(errorEnds, O_CLOEXEC) != 0) {
        const QString failure = qt_error_string(errno);
        closeBoth(pipeEnds);
        return {-1, -1, -1, failure};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (command.input >= 0)
        posix_spawn_file_actions_adddup2(&actions, command.input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (command.channels == Channels::Merged)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    else if (separate)
        posix_spawn_file_actions_adddup2(&actions, errorEnds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing of ours leaks into the tool, whatever flags other code opened it with.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK
                                              | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0); // a group of its own, led by the tool
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    const sigset_t defaults = defaultSignals();
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    CStrings argv(QStringList{command.program} + command.arguments);
    CStrings envp(command.environment.toStringList());
    const QByteArray program = QFile::encodeName(command.program);
    pid_t pid = -1;
    // posix_spawn, not posix_spawnp: the tool is never looked up in PATH.
    const int error = ::posix_spawn(&pid, program.constData(), &actions, &attributes,
                                    argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (separate)
        ::close(errorEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        if (separate)
            ::close(errorEnds[0]);
        return {-1, -1, -1, qt_error_string(error)};
    }
    return {pid, pipeEnds[0], errorEnds[0], {}};
}

// One started tool: reads its output, notices its end and a stop request, and
// signals its group. The leader is reaped only at the very end, so until then its
// process id (and with it the group id) cannot be taken by another process.
class Run
{
public:
    Run(const Command& command, const Spawned& child)
        : m_command(command)
        , m_pid(child.pid)
        , m_output(child.output)
        , m_errors(child.errors)
        , m_errorsEof(child.errors < 0)
        , m_process(child.pid)
    {
    }

    ~Run()
    {
        if (m_output >= 0)
            ::close(m_output);
        if (m_errors >= 0)
            ::close(m_errors);
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Result finish()
    {
        waitRunning();
        if (!m_exited)
            stopGroup();
        waitUntil(Clock::now() + kOutputGrace, [this] { return m_eof && m_errorsEof; });
        if (!m_result.outputTooLarge) {
            deliver(m_decoder.finish());
            m_result.errors += m_errorDecoder.finish();
        }
        if (m_command.onLine && !m_pendingLine.isEmpty())
            m_command.onLine(m_pendingLine);
        reap();
        // A tool may exit by itself before the cap is met on its last output: its
        // exit status is then no answer either, for callers that read only that.
        if (m_result.outputTooLarge)
            m_result.exitCode.reset();
        return std::move(m_result);
    }

private:
    void waitRunning()
    {
        const Clock::time_point deadline = Clock::now() + m_command.timeout.limit();
        waitUntil(deadline, [this] { return m_exited || m_stopAsked || m_result.outputTooLarge; });
        if (m_exited || m_result.outputTooLarge)
            return;
        m_result.stopped = m_stopAsked;
        m_result.timedOut = !m_stopAsked;
    }

    // SIGTERM to the group; SIGKILL to whatever of it is left once the tool has
    // ended with its output, or after 2 s; then at most 2 s for the tool to end.
    void stopGroup()
    {
        ::kill(-m_pid, SIGTERM);
        waitUntil(Clock::now() + kTermGrace, [this] { return m_exited && m_eof; });
        ::kill(-m_pid, SIGKILL);
        waitUntil(Clock::now() + kKillWait, [this] { return m_exited; });
    }

    template<class Done>
    void waitUntil(Clock::time_point deadline, Done done)
    {
        while (!done()) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return;
            waitOnce(deadline - now);
        }
    }

    void waitOnce(Clock::duration left)
    {
        std::vector<pollfd> watched;
        const bool watchOutput = !m_eof;
        if (watchOutput)
            watched.push_back({m_output, POLLIN, 0});
        const bool watchErrors = !m_errorsEof;
        if (watchErrors)
            watched.push_back({m_errors, POLLIN, 0});
        if (!m_exited && m_process.isOpen())
            watched.push_back({m_process.descriptor(), POLLIN, 0});
        const bool watchStop = m_command.stop && !m_stopAsked;
        if (watchStop)
            watched.push_back({m_command.stop->wakeDescriptor(), POLLIN, 0});

        auto wait = std::chrono::ceil<std::chrono::milliseconds>(left);
        if (!m_exited && !m_process.isOpen())
            wait = std::min<std::chrono::milliseconds>(wait, kExitPollInterval);
        const int timeoutMs = static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 60'000));
        const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
        if (ready < 0 && errno != EINTR)
            std::this_thread::sleep_for(kExitPollInterval); // never spin

        constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
        if (watchOutput && (watched[0].revents & kReadable))
            readOnce();
        if (watchErrors && (watched[watchOutput ? 1 : 0].revents & kReadable))
            readErrors();
        if (!m_exited)
            m_exited = hasExited();
        if (watchStop && m_command.stop->requested())
            m_stopAsked = true;
    }

    void readOnce()
    {
        const QByteArray got = readFrom(m_output);
        if (got.isEmpty())
            m_eof = true;
        else if (keeps(got.size(), m_command.keepOutput))
            deliver(m_decoder.feed(got));
    }

    void readErrors()
    {
        const QByteArray got = readFrom(m_errors);
        if (got.isEmpty())
            m_errorsEof = true;
        else if (keeps(got.size(), true))
            m_result.errors += m_errorDecoder.feed(got);
    }

    // Whether `bytes` more may be handed on; once past the cap nothing is, and what
    // was kept is dropped: the tail of an output cut short is no answer to parse.
    bool keeps(qint64 bytes, bool kept)
    {
        if (m_result.outputTooLarge)
            return false;
        m_keptBytes += kept ? bytes : 0;
        if (m_keptBytes <= m_command.maxOutputBytes && m_pendingLine.size() <= m_command.maxOutputBytes)
            return true;
        m_result.outputTooLarge = true;
        m_result.output.clear();
        m_result.errors.clear();
        m_pendingLine.clear();
        return false;
    }

    // What one read gives; empty at the end (or on an error, which ends it too).
    static QByteArray readFrom(int descriptor)
    {
        char buffer[64 * 1024];
        ssize_t got;
        do
            got = ::read(descriptor, buffer, sizeof buffer);
        while (got < 0 && errno == EINTR);
        return got > 0 ? QByteArray(buffer, got) : QByteArray();
    }

    void deliver(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (m_command.keepOutput)
            m_result.output += text;
        if (m_command.onOutput)
            m_command.onOutput(text);
        if (m_command.onLine) {
            splitLines(text);
            keeps(0, false); // the line still gathered counts, as it is kept too
        }
    }

    void splitLines(const QString& text)
    {
        m_pendingLine += text;
        qsizetype start = 0;
        for (qsizetype end; (end = m_pendingLine.indexOf(u'\n', start)) >= 0; start = end + 1) {
            QStringView line = QStringView(m_pendingLine).mid(start, end - start);
            if (line.endsWith(u'\r'))
                line.chop(1);
            m_command.onLine(line.toString());
        }
        m_pendingLine.remove(0, start);
    }

    // Whether the tool has ended, without reaping it.
    bool hasExited() const
    {
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno == ECHILD; // someone else reaped it: it has ended all the same
        return info.si_pid != 0;
    }

    void reap()
    {
        if (!m_exited) {
            unreaped().add(m_pid); // outlived SIGKILL: a later run reaps it
            return;
        }
        int waitStatus = 0;
        pid_t reaped;
        do
            reaped = ::waitpid(m_pid, &waitStatus, 0);
        while (reaped < 0 && errno == EINTR);
        if (reaped != m_pid)
            return;
        if (WIFEXITED(waitStatus))
            m_result.exitCode = WEXITSTATUS(waitStatus);
        else if (WIFSIGNALED(waitStatus))
            m_result.signal = WTERMSIG(waitStatus);
    }

    const Command& m_command;
    const pid_t m_pid;
    const int m_output;
    const int m_errors;
    bool m_errorsEof;
    const ProcessHandle m_process;
    Utf8Stream m_decoder;
    Utf8Stream m_errorDecoder;
    QString m_pendingLine;
    qint64 m_keptBytes = 0;
    Result m_result;
    bool m_exited = false;
    bool m_eof = false;
    bool m_stopAsked = false;
};

} // namespace

namespace {

Result ran(const Command& command)
{
    unreaped().reapEnded();
    if (command.stop && command.stop->requested()) {
        Result result;
        result.stopped = true;
        result.failure = QStringLiteral("Stopped before it started");
        return result;
    }
    const Spawned child = spawn(command);
    if (child.pid < 0) {
        Result result;
        result.failure = child.failure;
        return result;
    }
    Run running(command, child);
    return running.finish();
}

} // namespace

Result run(const Command& command)
{
    Result result = ran(command);
    result.timeLimit = command.timeout.limit();
    result.outputCap = command.maxOutputBytes;
    return result;
}

Result runPlain(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        Result result;
        result.failure = QStringLiteral("No tool given");
        return result;
    }
    return run({.program = program, .arguments = arguments, .channels = Channels::Merged});
}

} // namespace ToolRunner
