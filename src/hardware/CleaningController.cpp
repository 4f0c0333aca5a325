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
    m_escProgress = 0;
    m_remaining = 60;
    return true;
}

void CleaningController::keyDown(Time now, bool autoRepeat)
{
    if (!m_running || m_escHeld || autoRepeat)
        return;
    m_escHeld = true;
    m_escDown = now;
}

void CleaningController::keyUp()
{
    m_escHeld = false;
    m_escProgress = 0;
}

bool CleaningController::tick(Time now)
{
    if (!m_running)
        return false;
    const double elapsed = seconds(now - m_startedAt);
    const double left = std::ceil(seconds(limit) - elapsed);
    m_remaining = left < 1 ? 0 : int(left);
    if (m_escHeld) {
        const double held = seconds(now - m_escDown);
        m_escProgress = std::min(held / seconds(hold), 1.0);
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
    m_escProgress = 0;
}
