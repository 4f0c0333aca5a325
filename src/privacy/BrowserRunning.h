#pragma once

#include "platform/BrowserProcesses.h"
#include "privacy/PrivBrowser.h"

#include <QSet>

// Which of the browsers run now among `processes` (the user's, read now, by
// default), and asking one to quit.
namespace BrowserRunning {

QSet<PrivBrowser> running(const QList<ProcessList::Process>& processes = BrowserProcesses::mine());
bool isRunning(PrivBrowser browser, const QList<ProcessList::Process>& processes = BrowserProcesses::mine());
// Asks every running instance to quit (the ordinary quit request); nothing when
// none runs.
void quit(PrivBrowser browser, const QList<ProcessList::Process>& processes = BrowserProcesses::mine());

} // namespace BrowserRunning
