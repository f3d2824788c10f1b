#include "platform/win32/TopmostKeeper.h"

#include "platform/win32/WindowIdentity.h"

namespace kv528::win32 {

bool coveredByAnotherProgram(HWND window) {
    RECT mine{};
    if (!::GetWindowRect(window, &mine)) {
        return false;
    }
    // The windows above ours, nearest first. The program's own boxes are
    // owned by the window and stay above it anyway.
    for (HWND above = ::GetWindow(window, GW_HWNDPREV); above != nullptr;
         above = ::GetWindow(above, GW_HWNDPREV)) {
        if (!::IsWindowVisible(above) || ::IsIconic(above) ||
            (::GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0) {
            continue;
        }
        RECT theirs{};
        RECT overlap{};
        if (!ownWindow(above) && ::GetWindowRect(above, &theirs) &&
            ::IntersectRect(&overlap, &mine, &theirs)) {
            return true;
        }
    }
    return false;
}

void TopmostKeeper::check(HWND window) {
    if (window == nullptr || !::IsWindowVisible(window) || ::IsIconic(window) ||
        !coveredByAnotherProgram(window)) {
        return;
    }
    if (pacing_.shouldRestack(static_cast<std::int64_t>(::GetTickCount64()))) {
        // Its owned boxes come along above it.
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
}

}  // namespace kv528::win32
