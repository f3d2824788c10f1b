#pragma once
// The local clock: one GetLocalTime for a capture's date and time together.

#include "platform/win32/WinApi.h"

#include "platform/Clock.h"

namespace kv528::win32 {

class Win32Clock final : public Clock {
public:
    LocalDateTime localDateTime() override {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return {{now.wYear, now.wMonth, now.wDay}, {now.wHour, now.wMinute, now.wSecond}};
    }
};

}  // namespace kv528::win32
