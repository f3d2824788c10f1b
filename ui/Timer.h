#pragma once
// A message-driven timer of the main window: only a change of state acts,
// and switching on starts a full interval.

namespace kv528 {

class Timers;

class Timer {
public:
    Timer(Timers& timers, int timerId, int interval_ms);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Throws Failure("Not enough timers available") when the system has no
    // timer left; the timer then stays off.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    int id() const { return timerId_; }

private:
    Timers& timers_;
    int timerId_;
    int interval_ms_;
    bool enabled_ = false;
};

}  // namespace kv528
