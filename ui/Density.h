#pragma once
// The window at the primary screen's density. The layout table is in pixels
// at 96 pixels per inch; at another density each of its lengths and
// coordinates is multiplied by dpi / 96 and rounded to the nearest pixel,
// halves away from zero (as MulDiv rounds). Each value is rounded on its own,
// so controls of one size stay of one size, and 96 gives the table itself.

#include "base/Geometry.h"

namespace kv528 {

inline constexpr int kBaseDpi = 96;

// The densities a monitor can have: Windows scales from 100 % to 500 %. A
// density outside them comes from no monitor (any program can post the
// window a density change), and laying the window out at it would make it
// huge or tiny.
inline constexpr int kMinMonitorDpi = 96;
inline constexpr int kMaxMonitorDpi = 480;

constexpr bool isMonitorDpi(int dpi) { return dpi >= kMinMonitorDpi && dpi <= kMaxMonitorDpi; }

// The density the window is first laid out at: the nearest a monitor can have.
constexpr int monitorDpi(int dpi) {
    return dpi < kMinMonitorDpi ? kMinMonitorDpi : dpi > kMaxMonitorDpi ? kMaxMonitorDpi : dpi;
}

constexpr int scaledLength(int length, int dpi) {
    const long long product = static_cast<long long>(length) * dpi;
    constexpr long long half = kBaseDpi / 2;
    const long long magnitude = ((product < 0 ? -product : product) + half) / kBaseDpi;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

constexpr Rect scaledRect(const Rect& rect, int dpi) {
    return {scaledLength(rect.left, dpi), scaledLength(rect.top, dpi), scaledLength(rect.width, dpi),
            scaledLength(rect.height, dpi)};
}

}  // namespace kv528
