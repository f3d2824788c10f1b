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
    // Looks whether another program's topmost window lies above `window` over
    // its place, and puts `window` back on top when the pacing allows; run
    // every RestackPacing::kLookInterval_ms while the window is up.
    void check(HWND window);

private:
    RestackPacing pacing_;
};

// Whether a visible window of another program is above `window` in the
// topmost band and overlaps it.
bool coveredByAnotherProgram(HWND window);

}  // namespace kv528::win32
