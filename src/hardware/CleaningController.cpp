/*
 * Runs the screen-cleaning mode's clock and its Esc hold. `start` arms the mode, `keyDown` and
 * `keyUp` record presses and releases, and `tick`, called about every `tickInterval`, turns them
 * into the countdown, the hold's progress and the decision to end. A release ends a hold only when
 * a tick finds it older than `repeatGap` with no press since. `stop` clears the hold but leaves
 * `m_remaining` as the last tick set it.
 */
#include "hardware/CleaningController.h"

#include <algorithm>
#include <cmath>

namespace {

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

bool CleaningController::start(Time now, int screens)
{
    if (m_running || screens < 1)
        return false;
    m_running = true;
    m_startedAt = now;
    m_escHeld = false;
    m_escReleased.reset();
    m_escProgress = 0;
    m_remaining = 60;
    return true;
}

void CleaningController::keyDown(Time now, bool autoRepeat)
{
    if (!m_running)
        return;
    if (m_escHeld) {
        // Back down after a real release that no tick has ended yet: a new hold.
        if (m_escReleased && now - *m_escReleased > repeatGap)
            m_escDown = now;
        // A press within the gap keeps the hold's first press time, so the ring does not restart
        // on a repeat.
        m_escReleased.reset();
        return;
    }
    // A repeat with no hold under way starts nothing; only a real press begins one.
    if (autoRepeat)
        return;
    m_escHeld = true;
    m_escReleased.reset();
    m_escDown = now;
}

void CleaningController::keyUp(Time now)
{
    if (m_escHeld)
        m_escReleased = now;
}

bool CleaningController::tick(Time now)
{
    if (!m_running)
        return false;
    const double elapsed = seconds(now - m_startedAt);
    // Rounded up: with 59.2 s elapsed, 0.8 s is left and 1 is shown.
    const double left = std::ceil(seconds(limit) - elapsed);
    m_remaining = left < 1 ? 0 : int(left);
    // The release outlived the gap with no press after it, so the hold is over and its ring
    // empties.
    if (m_escHeld && m_escReleased && now - *m_escReleased > repeatGap) {
        m_escHeld = false;
        m_escReleased.reset();
        m_escProgress = 0;
    }
    // While a release may yet prove a repeat, the ring waits and the hold
    // cannot end the mode.
    if (m_escHeld && !m_escReleased) {
        const double held = seconds(now - m_escDown);
        m_escProgress = std::min(held / seconds(hold), 1.0);
        // The hold ends the mode before the time limit is checked, so both meeting on one tick end
        // it the same way.
        if (held >= seconds(hold)) {
            stop();
            return false;
        }
    }
    if (elapsed >= seconds(limit)) {
        stop();
        return false;
    }
    return true;
}

void CleaningController::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_escHeld = false;
    m_escReleased.reset();
    m_escProgress = 0;
}
