#include "privacy/BrowserRunning.h"

#include "platform/BrowserPlaces.h"
#include "platform/BrowserProcesses.h"

namespace BrowserRunning {

QSet<PrivBrowser> running()
{
    const QList<ProcessList::Process> processes = BrowserProcesses::mine();
    QSet<PrivBrowser> open;
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        if (BrowserProcesses::anyRunning(processes, BrowserPlaces::of(browser.rawValue()).executables))
            open.insert(browser);
    }
    return open;
}

bool isRunning(PrivBrowser browser)
{
    return BrowserProcesses::anyRunning(BrowserProcesses::mine(), BrowserPlaces::of(browser.rawValue()).executables);
}

void quit(PrivBrowser browser)
{
    BrowserProcesses::askToQuit(BrowserPlaces::of(browser.rawValue()).executables);
}

} // namespace BrowserRunning
