#include "ui/Timer.h"

#include "base/Failure.h"
#include "platform/Timers.h"

namespace kv528 {

Timer::Timer(Timers& timers, int timerId, int interval_ms)
    : timers_(timers), timerId_(timerId), interval_ms_(interval_ms) {}

Timer::~Timer() {
    if (enabled_) {
        timers_.stopTimer(timerId_);
    }
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    if (enabled) {
        if (!timers_.startTimer(timerId_, interval_ms_)) {
            throw Failure(Text(TextId::NotEnoughTimers));
        }
    } else {
        timers_.stopTimer(timerId_);
    }
    enabled_ = enabled;
}

}  // namespace kv528
