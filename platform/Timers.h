#pragma once
// Message-driven timers of the main window; ticks arrive through
// WindowEvents::timerTick on the user-interface thread.

namespace kv528 {

class Timers {
public:
    virtual ~Timers() = default;
    // False when the system has no timer left.
    virtual bool startTimer(int timerId, int interval_ms) = 0;
    virtual void stopTimer(int timerId) = 0;
};

}  // namespace kv528
