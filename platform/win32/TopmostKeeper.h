#pragma once
// Keeps the program's always-on-top window above windows that made
// themselves topmost after it, such as a fullscreen game taking the
// monitor: the window is put back on top without being activated, moved or
// resized, so the game keeps the foreground and the keyboard. A game in
// exclusive fullscreen is left alone (platform/TopmostKeeping.h).

#include "platform/win32/WinApi.h"

#include "platform/TopmostKeeping.h"

namespace kv528::win32 {

class TopmostKeeper {
public:
    // Looks whether another program's topmost window lies above `window` over
    // its place, and puts `window` back on top when the keeping allows; run
    // every RestackPacing::kLookInterval_ms while the window is up.
    void check(HWND window);

private:
    TopmostKeeping keeping_;
};

// Whether a visible window of another program is above `window` in the
// topmost band and overlaps it.
bool coveredByAnotherProgram(HWND window);

// Whether the system says a Direct3D program runs in exclusive fullscreen;
// false when it cannot say.
bool exclusiveFullscreenGameRunning();

}  // namespace kv528::win32
