#pragma once
// A player's game keeps the keyboard around the program's boxes and clicks.
//
// A box that opens while another program is in front may take the
// foreground from it (Windows lets a program in the background do so only
// now and then; Wine every time), or the player clicks it to answer. Either
// way the program would keep the foreground after the answer and the
// player's next key would go to the program's hidden window. So the window
// that was in front when the box opened gets the foreground back as the
// answered box hides, before the system would activate the box's owner; a
// fullscreen game that minimised itself when it lost the foreground is
// restored first.

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// Around one modal box of this thread.
class ForegroundReturn {
public:
    // Notes the window in front, when it is another program's, and watches
    // for the box that opens next on this thread.
    ForegroundReturn();
    // Gives the foreground back when the program still holds it: the box's
    // hiding did not hand it on, or the box's end handed it to the box's
    // owner after all (the system does so when it still counts the box as
    // the active window, which a foreground change made by another thread
    // can leave it doing for a moment).
    ~ForegroundReturn();
    ForegroundReturn(const ForegroundReturn&) = delete;
    ForegroundReturn& operator=(const ForegroundReturn&) = delete;

private:
    static LRESULT CALLBACK boxHook(int code, WPARAM wParam, LPARAM lParam);
    void giveBack();

    HWND previous_ = nullptr;
    HWND box_ = nullptr;
    HHOOK hook_ = nullptr;
    // The watch around the box opened before this one, when boxes nest.
    ForegroundReturn* outer_ = nullptr;
};

// The foreground window when it belongs to another program and is not
// minimised, else null.
HWND anotherProgramInFront() noexcept;

}  // namespace kv528::win32
