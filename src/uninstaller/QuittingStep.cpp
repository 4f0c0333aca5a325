/*
 * Quits a recorded application in escalating steps. First it sends quit requests and waits; then
 * it sends SIGTERM to any process still running without a shown window and waits again; then it
 * sends SIGKILL to every one. Last, it boots the user's agents out of the gui/<uid> domain, sends
 * SIGTERM to the user's other bundle processes and pauses once more.
 */
#include "uninstaller/QuittingStep.h"

#include <algorithm>
#include <csignal>

namespace {

using namespace std::chrono_literals;

// 25 checks of 200 ms wait at most five seconds after the quit requests, and 10 checks wait at
// most two seconds after SIGTERM.
constexpr int quitChecks = 25;
constexpr int terminateChecks = 10;
constexpr auto quitCheckInterval = 200ms;
constexpr auto settleTime = 500ms;

bool allEnded(const QList<RecordedProcess>& processes, const QuittingStep::Services& services)
{
    // Signal 0 only asks; the processes have ended when none answers yes.
    return std::none_of(processes.begin(), processes.end(),
                        [&](const RecordedProcess& process) { return services.signal(process, 0); });
}

// Until every process has ended, at most `checks` pauses.
void waitForEnd(const QList<RecordedProcess>& processes, int checks, const QuittingStep::Services& services)
{
    for (int check = 0; check < checks && !allEnded(processes, services); ++check)
        services.pause(quitCheckInterval);
}

} // namespace

void QuittingStep::run(const Services& services) const
{
    for (const RecordedProcess& process : applications)
        services.quit(process);
    waitForEnd(applications, quitChecks, services);
    // Without showsWindow, the step goes from the first wait straight to SIGKILL.
    if (services.showsWindow) {
        bool terminated = false;
        for (const RecordedProcess& process : applications) {
            if (services.signal(process, 0) && !services.showsWindow(process))
                terminated = services.signal(process, SIGTERM) || terminated;
        }
        if (terminated)
            waitForEnd(applications, terminateChecks, services);
    }
    for (const RecordedProcess& process : applications)
        services.signal(process, SIGKILL);

    const QString domain = QStringLiteral("gui/") + QString::number(uid);
    for (const QString& agent : userAgents)
        services.run(QStringLiteral("/bin/launchctl"), {QStringLiteral("bootout"), domain, agent});
    for (const RecordedProcess& process : userProcesses)
        services.signal(process, SIGTERM);
    services.pause(settleTime);
}
