#pragma once

#include <chrono>

// The timing of the screen-cleaning mode, without windows: it runs for at most
// 60 s, and holding Esc for 2 s ends it (key repeats do not restart the hold).
// The windows and the input grab follow it.
class CleaningController
{
public:
    using Time = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds hold{2000};
    static constexpr std::chrono::milliseconds limit{60'000};
    static constexpr std::chrono::milliseconds tickInterval{50};

    // Starts the mode unless it runs already or there is no screen to cover.
    bool start(Time now, int screens);
    // Esc went down; a repeat while it is held changes nothing.
    void keyDown(Time now, bool autoRepeat);
    // Esc came up: the hold starts afresh next time.
    void keyUp();
    // One tick: updates the countdown and the hold; false once the mode has ended.
    bool tick(Time now);
    // The application lost activation: the mode ends.
    void deactivated() { stop(); }
    void stop();

    bool running() const { return m_running; }
    double escProgress() const { return m_escProgress; } // 0…1 of the hold
    int remaining() const { return m_remaining; }         // whole seconds left

private:
    bool m_running = false;
    Time m_startedAt;
    Time m_escDown;
    bool m_escHeld = false;
    double m_escProgress = 0;
    int m_remaining = 60;
};
