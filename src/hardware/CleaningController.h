#pragma once

#include <chrono>
#include <optional>

// The timing of the screen-cleaning mode, without windows: it runs for at most
// 60 s, and holding Esc for 2 s ends it. The hold is timed from its first press.
// A held key repeats, and under X a repeat may come as a release and a press
// with no repeat flag on either: a press within `repeatGap` of a release goes on
// with the same hold, and only a release that no press follows within the gap
// ends it. The windows and the input grab follow this.
class CleaningController
{
public:
    using Time = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds hold{2000};
    static constexpr std::chrono::milliseconds limit{60'000};
    static constexpr std::chrono::milliseconds tickInterval{50};
    static constexpr std::chrono::milliseconds repeatGap{150};

    // Starts the mode unless it runs already or there is no screen to cover.
    bool start(Time now, int screens);
    // Esc went down; a repeat while it is held changes nothing.
    void keyDown(Time now, bool autoRepeat);
    // Esc came up: unless it goes down again within the gap, the hold is over
    // and the next press starts afresh.
    void keyUp(Time now);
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
    std::optional<Time> m_escReleased; // a release that may yet prove a repeat
    double m_escProgress = 0;
    int m_remaining = 60;
};
