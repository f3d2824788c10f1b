#pragma once
// Keeps the program's always-on-top window above windows that made
// themselves topmost after it, such as a fullscreen game taking the
// monitor: the window is put back on top without being activated, moved or
// resized, so the game keeps the foreground and the keyboard.

#include "platform/win32/WinApi.h"

#include "platform/RestackPacing.h"

namespace kv528::win32 {

class TopmostKeeper {
public:
    // How often the window's place is looked at while it is shown: each look
    // wakes the program and asks the system about a few windows (under Wine
    // about 0.3 ms of the program's CPU a look), so twice a second, which
    // still brings the bar back within about a second.
    static constexpr UINT kCheckInterval_ms = 500;

    // Looks whether another program's topmost window lies above `window` over
    // its place, and puts `window` back on top when the pacing allows.
    void check(HWND window);

private:
    RestackPacing pacing_;
};

// Whether a visible window of another program is above `window` in the
// topmost band and overlaps it.
bool coveredByAnotherProgram(HWND window);

}  // namespace kv528::win32
