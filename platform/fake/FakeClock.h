#pragma once
// The fake's local clock: a date and time at virtual time 0, moving on with
// virtual time.

#include <cstdint>
#include <functional>

#include "platform/Clock.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/VirtualTime.h"

namespace kv528 {

class FakeClock final : public Clock {
public:
    FakeClock(const VirtualTime& time, CallLog& log);

    // The local clock at virtual time 0.
    void set(int year, int month, int day, int hour, int minute, int second);
    // Runs right after each reading of the clock (time may move on there).
    std::function<void()> afterReading;

    LocalDateTime localDateTime() override;

private:
    const VirtualTime& time_;
    CallLog& log_;
    std::int64_t base_s_ = 0;  // seconds since 1970 of the local clock at time 0
};

}  // namespace kv528
