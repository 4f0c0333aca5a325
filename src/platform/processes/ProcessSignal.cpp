/*
 * Checks that a pid still names the listed process before signalling it or asking it to quit,
 * meaning it is not a zombie and has the same executable path and start ticks according to
 * ProcessList::find. sendIfSame pins the process with a ProcessHandle before that check.
 * askToQuitIfSame asks its windows to close through WindowClose. settleQuitIfSame then polls until
 * the process ends, the deadline passes or stop is requested. quitIfSame chains these two, and
 * askOrTerminateIfSame turns a request nobody could answer into SIGTERM.
 */
#include "platform/processes/ProcessSignal.h"

#include "platform/processes/ProcessHandle.h"
#include "platform/processes/ProcessList.h"
#include "platform/processes/WindowClose.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace ProcessSignal {

namespace {

using namespace std::chrono_literals;

constexpr auto endCheckInterval = 100ms;

// A process that cannot be read, has become a zombie, runs another path or started at another tick
// counts as changed; each call reads /proc afresh.
bool isSame(int pid, const QString& executable, qint64 startTicks)
{
    const std::optional<ProcessList::Process> now = ProcessList::find(pid);
    return now && !now->ended && now->path == executable && now->startTicks == startTicks;
}

// Sleeps for `duration`, or until `stop` is requested.
void pause(std::chrono::steady_clock::duration duration, std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate is never true, so this returns only at the timeout or when stop is requested;
    // the local mutex exists only because wait_for needs a lock.
    woken.wait_for(lock, stop, duration, [] { return false; });
}

} // namespace

bool sendIfSame(int pid, const QString& executable, qint64 startTicks, int signal)
{
    if (pid <= 0)
        return false;
    // The descriptor names the process that has this pid now; if that one passes the
    // check, the signal reaches it even if it ends and the pid is reused meanwhile.
    const ProcessHandle process(pid);
    if (!process.isOpen()) {
        // Any failure other than a missing system call, such as the pid being gone or permission
        // denied, ends here without falling back to kill.
        if (process.openError() != ENOSYS)
            return false;
        // Kernels before 5.3: the check and the signal stand apart.
        return isSame(pid, executable, startTicks) && ::kill(pid, signal) == 0;
    }
    // The check runs after the descriptor is opened: a pid reused before the open fails the check,
    // and one reused after it cannot receive the signal.
    return isSame(pid, executable, startTicks) && process.signal(signal);
}

Asked askToQuitIfSame(int pid, const QString& executable, qint64 startTicks, const std::optional<XDisplay>& display,
                      DisplayDeadlines& deadlines)
{
    // This is checked before the display is touched, so a changed process gives notSent rather
    // than unknown.
    if (pid <= 0 || !isSame(pid, executable, startTicks))
        return {QuitRequest::notSent, {}};
    if (!display)
        return {QuitRequest::unknown, {}};
    std::optional<QList<uint32_t>> asked = WindowClose::askToClose(pid, *display, deadlines);
    if (!asked)
        return {QuitRequest::unknown, {}};
    if (asked->isEmpty())
        return {QuitRequest::noWindow, {}};
    return {QuitRequest::windowsClosed, std::move(*asked)};
}

bool askOrTerminateIfSame(int pid, const QString& executable, qint64 startTicks,
                          const std::optional<XDisplay>& display, DisplayDeadlines& deadlines)
{
    const QuitRequest request = askToQuitIfSame(pid, executable, startTicks, display, deadlines).request;
    // noWindow and unknown go straight to SIGTERM, which repeats the check; otherwise only
    // windowsClosed remains as a result that counts as sent.
    if (needsConfirmation(request))
        return sendIfSame(pid, executable, startTicks, SIGTERM);
    return request != QuitRequest::notSent;
}

QuitRequest settleQuitIfSame(int pid, const QString& executable, qint64 startTicks,
                             std::chrono::steady_clock::time_point deadline, const std::optional<XDisplay>& display,
                             const QList<uint32_t>& asked, DisplayDeadlines& deadlines, std::stop_token stop)
{
    // The loop ends as soon as the process is gone or changed, which gives windowsClosed.
    while (isSame(pid, executable, startTicks)) {
        if (stop.stop_requested())
            return QuitRequest::stopped;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= 0s) {
            // Windows that cannot be seen may be a save prompt: only a display that
            // shows them gone lets the process be ended.
            const std::optional<bool> gone = display ? WindowClose::windowsGone(pid, *display, asked, deadlines)
                                                       : std::nullopt;
            if (!gone)
                return QuitRequest::unknown;
            if (!*gone)
                return QuitRequest::declined;
            // Checked again after the display was asked, so a stop requested meanwhile sends no
            // signal.
            if (stop.stop_requested())
                return QuitRequest::stopped;
            // sendIfSame fails when the process ended in between, which still counts as the quit
            // having worked.
            return sendIfSame(pid, executable, startTicks, SIGTERM) ? QuitRequest::terminated
                                                                    : QuitRequest::windowsClosed;
        }
        // Waking at most every 100 ms bounds how late an ended process is noticed; when less time
        // is left than that, it wakes at the deadline.
        pause(std::min<std::chrono::steady_clock::duration>(left, endCheckInterval), stop);
    }
    return QuitRequest::windowsClosed;
}

QuitRequest quitIfSame(int pid, const QString& executable, qint64 startTicks, std::chrono::milliseconds wait,
                       const std::optional<XDisplay>& display, DisplayDeadlines& deadlines, std::stop_token stop)
{
    if (stop.stop_requested())
        return QuitRequest::stopped;
    // The deadline is fixed before asking, so time spent talking to the display counts against
    // `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const Asked asked = askToQuitIfSame(pid, executable, startTicks, display, deadlines);
    // Any result other than windowsClosed leaves nothing to wait for.
    if (asked.request != QuitRequest::windowsClosed)
        return asked.request;
    return settleQuitIfSame(pid, executable, startTicks, deadline, display, asked.windows, deadlines, stop);
}

} // namespace ProcessSignal
