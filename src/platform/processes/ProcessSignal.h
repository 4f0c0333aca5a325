#pragma once

#include "platform/processes/XConnection.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>

// Signals aimed at one process as it was listed: a process id is reused once its
// process has ended, so the executable and the start time are checked first.
namespace ProcessSignal {

// Sends `signal` to process `pid` only if it still runs `executable` and started at
// `startTicks` (clock ticks after boot). False, and nothing sent, for a pid that is
// not positive (0 and -1 would reach a whole group or every process), for a process
// that has ended or changed, and when the signal could not be sent. The check and
// the signal go through one process descriptor, so no new process can slip in
// between them.
bool sendIfSame(int pid, const QString& executable, qint64 startTicks, int signal);

// How an ordinary quit request reached a process.
// - notSent: it has ended or is no longer the one listed; nothing was sent;
// - noWindow: it shows no window that can be asked to close on its display, or it
//   has no display (a service, a Wayland application, one closed to the tray):
//   nothing was sent. Ending it may cost what it has not saved, so it is ended
//   only once the user has said so (`sendIfSame` with SIGTERM);
// - unknown: its display could not be read from its environment, could not be
//   reached, did not answer in time, or the search for its windows was cut short,
//   so whether it shows a window cannot be told: nothing was sent. After a close
//   request, also when whether its windows are gone cannot be seen. It may show one
//   with unsaved work, so it too is ended only once the user has said so, knowing
//   why;
// - windowsClosed: its windows were asked to close (and, after the wait of
//   `quitIfSame`, it has ended);
// - terminated: its windows were asked to close, and after the wait they were seen
//   gone (each one asked destroyed or withdrawn, no other shown) while it stayed (it
//   closed to the tray): it got SIGTERM;
// - declined: it still shows a window after the wait (a save prompt, or it declined
//   to quit), and is left alone;
// - stopped: Brimstack shut down before the quit was done: its windows may have
//   been asked to close, nothing more is sent, and whether it ends is not known.
enum class QuitRequest { notSent, noWindow, windowsClosed, terminated, declined, unknown, stopped };

// Nothing could be asked (noWindow, unknown): only the user's word ends the process.
inline bool needsConfirmation(QuitRequest request)
{
    return request == QuitRequest::noWindow || request == QuitRequest::unknown;
}

// How long a process whose windows were asked to close is given to end.
inline constexpr std::chrono::milliseconds quitWait{5000};

// A quit request, and the windows it asked to close.
struct Asked
{
    QuitRequest request = QuitRequest::notSent;
    QList<uint32_t> windows;
};

// `display` below is the one the process itself uses (ProcessDisplay::of): nothing
// when that cannot be read, which is unknown; a name empty when it has none.
// `deadlines` keeps the deadline of every conversation with it.

// The ordinary quit request to a process as it was listed, the one that lets it
// close properly or ask to save: with the same checks as `sendIfSame`, its shown
// windows on `display` that take the close message are asked to close as the
// desktop's close button does. Nothing else is ever sent: a process with no such
// window gives noWindow, one whose display cannot be told or reached gives unknown.
// Returns within the deadline of a conversation with a display
// (XConnection::conversationLimit).
Asked askToQuitIfSame(int pid, const QString& executable, qint64 startTicks, const std::optional<XDisplay>& display,
                      DisplayDeadlines& deadlines);

// A quit the user has already confirmed (an uninstall): askToQuitIfSame, and
// SIGTERM at once for a process with no window to ask, or whose display cannot be
// told or reached. Whether anything was sent.
bool askOrTerminateIfSame(int pid, const QString& executable, qint64 startTicks,
                          const std::optional<XDisplay>& display, DisplayDeadlines& deadlines);

// What follows a quit request that closed `asked`: waits until `deadline` for the
// process to end; one still running then whose windows are seen gone has only
// hidden itself and gets SIGTERM, one that still shows a window is left alone
// (declined), and one whose windows cannot be seen gone gives unknown. Blocking;
// once `stop` is requested (Brimstack shuts down) it stops waiting and gives
// stopped, asking the display nothing more and sending nothing.
QuitRequest settleQuitIfSame(int pid, const QString& executable, qint64 startTicks,
                             std::chrono::steady_clock::time_point deadline, const std::optional<XDisplay>& display,
                             const QList<uint32_t>& asked, DisplayDeadlines& deadlines, std::stop_token stop = {});

// askToQuitIfSame, then, when windows were asked to close, settleQuitIfSame after
// at most `wait`. Blocking; it returns as soon as the process has ended, or gives
// stopped as soon as `stop` is requested (nothing is asked once it is). Run it on a
// thread that may wait, never one of a pool that previews or removals use.
QuitRequest quitIfSame(int pid, const QString& executable, qint64 startTicks, std::chrono::milliseconds wait,
                       const std::optional<XDisplay>& display, DisplayDeadlines& deadlines,
                       std::stop_token stop = {});

} // namespace ProcessSignal
