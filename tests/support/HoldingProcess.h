#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// A child process of the test, as the open-file checks meet them: one holding a file
// open for appending (a program writing its log), a zombie (exited, never reaped), or
// one made undumpable (an agent keeping keys, whose /proc folder is the
// administrator's). It stands until destroyed; then it ends and is reaped. The child
// makes only system calls, so it may be forked from a threaded test.
class HoldingProcess
{
public:
    static HoldingProcess holding(const QString& path) { return HoldingProcess(Kind::holding, QFile::encodeName(path)); }
    static HoldingProcess zombie() { return HoldingProcess(Kind::zombie, {}); }
    static HoldingProcess undumpable() { return HoldingProcess(Kind::undumpable, {}); }

    HoldingProcess(HoldingProcess&& other) noexcept
        : m_pid(std::exchange(other.m_pid, -1))
        , m_quit(std::exchange(other.m_quit, -1))
        , m_started(other.m_started)
    {
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    ~HoldingProcess() { end(); }

    // Whether it stands as asked: holding the file, a zombie, undumpable.
    bool started() const { return m_started; }

    void end()
    {
        if (m_quit >= 0)
            ::close(std::exchange(m_quit, -1));
        if (m_pid > 0)
            ::waitpid(std::exchange(m_pid, -1), nullptr, 0);
    }

private:
    enum class Kind { holding, zombie, undumpable };

    HoldingProcess(Kind kind, const QByteArray& path)
    {
        int ready[2];
        int quit[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(quit) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            keepOnly(ready[1], quit[0]);
            if (kind == Kind::zombie)
                ::_exit(0);
            const bool stands = kind == Kind::holding ? ::open(path.constData(), O_WRONLY | O_APPEND) >= 0
                                                      : ::prctl(PR_SET_DUMPABLE, 0) == 0;
            if (stands && ::write(ready[1], "x", 1) == 1) {
                char byte;
                while (::read(quit[0], &byte, 1) > 0) { }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        m_quit = quit[1];
        if (m_pid > 0) {
            if (kind == Kind::zombie) {
                siginfo_t info{};
                m_started = ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) == 0; // exited, not reaped
            } else {
                char byte;
                m_started = ::read(ready[0], &byte, 1) == 1;
            }
        }
        ::close(ready[0]);
    }

    // Closes every descriptor above the standard three but `a` and `b`: a child that kept
    // another holder's end of its pipe would keep that holder from ever ending.
    static void keepOnly(int a, int b)
    {
        const unsigned low = unsigned(std::min(a, b));
        const unsigned high = unsigned(std::max(a, b));
        if (low > 3)
            ::close_range(3, low - 1, 0);
        if (high > low + 1)
            ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0U, 0);
    }

    pid_t m_pid = -1;
    int m_quit = -1;
    bool m_started = false;
};
