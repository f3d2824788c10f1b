#pragma once
// Message-driven timers of the main window; ticks arrive through
// WindowEvents::timerTick on the user-interface thread. A tick already on its
// way when its timer is switched off may still arrive, and the window ignores
// it; a timer switched on again starts a full interval, and no tick of an
// earlier run reaches it.

namespace kv528 {

class Timers {
public:
    virtual ~Timers() = default;
    // False when the system has no timer left.
    virtual bool startTimer(int timerId, int interval_ms) = 0;
    virtual void stopTimer(int timerId) = 0;
};

}  // namespace kv528
