#include "uninstaller/QuittingStep.h"

#include <algorithm>
#include <csignal>

namespace {

using namespace std::chrono_literals;

constexpr int quitChecks = 25;
constexpr auto quitCheckInterval = 200ms;
constexpr auto settleTime = 500ms;

bool allEnded(const QList<RecordedProcess>& processes, const QuittingStep::Services& services)
{
    return std::none_of(processes.begin(), processes.end(),
                        [&](const RecordedProcess& process) { return services.signal(process, 0); });
}

} // namespace

void QuittingStep::run(const Services& services) const
{
    for (const RecordedProcess& process : applications)
        services.quit(process);
    for (int check = 0; check < quitChecks && !allEnded(applications, services); ++check)
        services.pause(quitCheckInterval);
    for (const RecordedProcess& process : applications)
        services.signal(process, SIGKILL);

    const QString domain = QStringLiteral("gui/") + QString::number(uid);
    for (const QString& agent : userAgents)
        services.run(QStringLiteral("/bin/launchctl"), {QStringLiteral("bootout"), domain, agent});
    for (const RecordedProcess& process : userProcesses)
        services.signal(process, SIGTERM);
    services.pause(settleTime);
}
