#pragma once

#include "platform/processes/BrowserProcesses.h"
#include "privacy/PrivBrowser.h"

#include <QSet>

// Which of the browsers run now among `processes` (the user's, read now, by
// default), and asking one to quit.
namespace BrowserRunning {

QSet<PrivBrowser> running(const QList<ProcessList::Process>& processes = BrowserProcesses::mine());
bool isRunning(PrivBrowser browser, const QList<ProcessList::Process>& processes = BrowserProcesses::mine());
// Asks every running instance to quit (the ordinary quit request) and waits a
// while for them; nothing when none runs. What could not be asked comes back, with
// why, to be ended by `end` once the user has confirmed. Blocking; the wait ends
// once `stop` is requested (BrowserProcesses::askToQuit).
BrowserProcesses::Unasked quit(PrivBrowser browser, const QList<ProcessList::Process>& processes,
                               DisplayDeadlines& deadlines, std::stop_token stop = {});
// Ends what `quit` could not ask, each process only if it is still the one listed,
// and only if it still has no window to ask; nothing once `stop` is requested.
// Blocking.
void end(PrivBrowser browser, const QList<ProcessList::Process>& processes, DisplayDeadlines& deadlines,
         std::stop_token stop = {});

} // namespace BrowserRunning
