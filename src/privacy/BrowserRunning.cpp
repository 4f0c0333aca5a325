/*
 * Maps each browser to the executables BrowserPlaces lists for it and hands the work to
 * BrowserProcesses: finding running ones, asking them to quit, and ending what could not be asked.
 */
#include "privacy/BrowserRunning.h"

#include "platform/places/BrowserPlaces.h"

#include <utility>

namespace BrowserRunning {

QSet<PrivBrowser> running(const QList<ProcessList::Process>& processes)
{
    QSet<PrivBrowser> open;
    // Every browser is checked against the same process list, so a list read once serves them all.
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        if (BrowserProcesses::anyRunning(processes, BrowserPlaces::of(browser.rawValue()).executables))
            open.insert(browser);
    }
    return open;
}

bool isRunning(PrivBrowser browser, const QList<ProcessList::Process>& processes)
{
    return BrowserProcesses::anyRunning(processes, BrowserPlaces::of(browser.rawValue()).executables);
}

BrowserProcesses::Unasked quit(PrivBrowser browser, const QList<ProcessList::Process>& processes,
                               DisplayDeadlines& deadlines, std::stop_token stop)
{
    return BrowserProcesses::askToQuit(BrowserPlaces::of(browser.rawValue()).executables, processes, deadlines,
                                       std::move(stop));
}

void end(PrivBrowser browser, const QList<ProcessList::Process>& processes, DisplayDeadlines& deadlines,
         std::stop_token stop)
{
    // Only forwards: the checks that each process is still the one listed and still has no window
    // are BrowserProcesses's.
    BrowserProcesses::endAnyway(BrowserPlaces::of(browser.rawValue()).executables, processes, deadlines,
                                std::move(stop));
}

} // namespace BrowserRunning
