#pragma once

namespace kv528::win32 {

// The primary screen's density in pixels per inch, as a per-monitor aware
// program sees it: the monitor's own where the system can tell (Windows 8.1
// and later), the system's otherwise, 96 when neither answers.
int primaryScreenDpi() noexcept;

}  // namespace kv528::win32
