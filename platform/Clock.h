#pragma once
// The local clock, read once for a capture's date and time together: two
// readings could fall on either side of midnight.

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

struct LocalDateTime {
    LocalDate date;
    LocalTime time;
};

class Clock {
public:
    virtual ~Clock() = default;
    // One reading of the local clock.
    virtual LocalDateTime localDateTime() = 0;
};

}  // namespace kv528
