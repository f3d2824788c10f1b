#pragma once
// The real platform for the program's entry, free of the system headers:
// the process settings made first, then one Win32 object per concern (or
// group of concerns), handed out as the bundle the program takes.

#include <memory>

#include "platform/Platform.h"

namespace kv528 {

class Win32Platform {
public:
    Win32Platform();
    ~Win32Platform();
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    const Platform& platform() const noexcept { return platform_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Platform platform_;
};

}  // namespace kv528
