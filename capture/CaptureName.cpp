#include "capture/CaptureName.h"

#include <cstdio>

namespace kv528 {

std::string captureStamp(const LocalDateTime& when) {
    const LocalDate& date = when.date;
    const LocalTime& time = when.time;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

std::string captureFileName(const LocalDateTime& when) { return "kv528_" + captureStamp(when) + ".jpg"; }

}  // namespace kv528
