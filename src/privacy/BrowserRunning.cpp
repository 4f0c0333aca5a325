#include "privacy/BrowserRunning.h"

#include "platform/BrowserPlaces.h"
#include "platform/BrowserProcesses.h"

namespace BrowserRunning {

QSet<PrivBrowser> running()
{
    const QList<ProcessList::Process> processes = BrowserProcesses::mine();
    QSet<PrivBrowser> open;
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        const QStringList names = BrowserPlaces::of(browser.rawValue()).processNames;
        if (!names.isEmpty() && BrowserProcesses::anyNamed(processes, names))
            open.insert(browser);
    }
    return open;
}

bool isRunning(PrivBrowser browser)
{
    const QStringList names = BrowserPlaces::of(browser.rawValue()).processNames;
    return !names.isEmpty() && BrowserProcesses::anyNamed(BrowserProcesses::mine(), names);
}

void quit(PrivBrowser browser)
{
    const QStringList names = BrowserPlaces::of(browser.rawValue()).processNames;
    if (!names.isEmpty())
        BrowserProcesses::askToQuit(names);
}

} // namespace BrowserRunning
