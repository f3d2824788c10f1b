#pragma once
// A message-driven timer of the main window: only a change of state acts,
// and switching on starts a full interval.

#include <functional>

namespace kv528 {

class Timers;

class Timer {
public:
    Timer(Timers& timers, int timerId, int interval_ms, std::function<void()> onTimer);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Throws Failure("Not enough timers available") when the system has no
    // timer left; the timer then stays off.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    int id() const { return timerId_; }

    // A tick message for this timer; ignored when it was switched off while
    // the tick was already on its way.
    void tick();

private:
    Timers& timers_;
    int timerId_;
    int interval_ms_;
    std::function<void()> onTimer_;
    bool enabled_ = false;
};

}  // namespace kv528
