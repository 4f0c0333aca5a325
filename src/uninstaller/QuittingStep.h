#pragma once

#include "uninstaller/RecordedProcess.h"
#include "platform/processes/ToolRunner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// What an uninstall does before anything is removed: it asks the application to
// quit, after five seconds sends SIGTERM to a process that only hid its windows
// (it closed to the tray), forces what is still running, stops the user's login
// agents it is about to remove and ends the user's other processes of the bundle.
// Only processes recorded when the plan was built are signalled, and each only
// while its pid still shows the recorded executable and start time, so a pid
// reused in between, or a process started later, is never reached.
struct QuittingStep
{
    // What the step acts through; all blocking, called on the step's thread.
    struct Services
    {
        // The ordinary quit request (its windows closed, else SIGTERM) if the process
        // is still the recorded one.
        std::function<bool(const RecordedProcess&)> quit;
        // Sends the signal if the process is still the recorded one; 0 only asks.
        std::function<bool(const RecordedProcess&, int signal)> signal;
        std::function<ToolRunner::Result(const QString& tool, const QStringList& args)> run;
        std::function<void(std::chrono::milliseconds)> pause;
        // Whether the process still shows a window; none given: not asked.
        std::function<bool(const RecordedProcess&)> showsWindow;
    };

    QList<RecordedProcess> applications; // the running application's processes
    QStringList userAgents;              // launchd property lists of the user's agents
    uint uid = 0;
    QList<RecordedProcess> userProcesses; // the bundle's processes not owned by root

    // Runs the step to its end; every failure is ignored.
    void run(const Services& services) const;
};
