#include "platform/fake/FakeClock.h"

#include <chrono>

namespace kv528 {

FakeClock::FakeClock(const VirtualTime& time, CallLog& log) : time_(time), log_(log) {
    set(2024, 1, 31, 12, 0, 0);
}

void FakeClock::set(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    base_s_ = date.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime FakeClock::localDateTime() {
    using namespace std::chrono;
    log_.push_back("GetLocalTime");
    const std::int64_t seconds = base_s_ + time_.now_ms / 1000;
    const year_month_day ymd{sys_days{days{seconds / 86400}}};
    const std::int64_t secondOfDay = seconds % 86400;
    const LocalDateTime now{
        {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
         static_cast<int>(static_cast<unsigned>(ymd.day()))},
        {static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
         static_cast<int>(secondOfDay % 60)}};
    if (afterReading) {
        afterReading();
    }
    return now;
}

}  // namespace kv528
