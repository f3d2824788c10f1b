#include "capture/CaptureName.h"

#include <cstdio>

namespace kv528 {

std::string captureStamp(const LocalDate& date, const LocalTime& time) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

std::string captureFileName(const LocalDate& date, const LocalTime& time) {
    return "kv528_" + captureStamp(date, time) + ".jpg";
}

}  // namespace kv528
