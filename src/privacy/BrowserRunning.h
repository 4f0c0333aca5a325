#pragma once

#include "privacy/PrivBrowser.h"

#include <QSet>

// Which of the browsers run now (the user's processes), and asking one to quit.
namespace BrowserRunning {

QSet<PrivBrowser> running();
bool isRunning(PrivBrowser browser);
// Asks every running instance to quit (the ordinary quit request); nothing when
// none runs.
void quit(PrivBrowser browser);

} // namespace BrowserRunning
