#pragma once
// The local clock, read as two separate readings: the date, then the time.

namespace kv528 {

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDate localDate() = 0;
    virtual LocalTime localTime() = 0;
};

}  // namespace kv528
