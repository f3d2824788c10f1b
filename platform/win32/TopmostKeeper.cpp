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

// "SHQueryUserNotificationState function": QUNS_RUNNING_D3D_FULL_SCREEN,
// "a full-screen (exclusive mode) Direct3D application is running".
bool exclusiveFullscreenGameRunning() {
    QUERY_USER_NOTIFICATION_STATE state{};
    return SUCCEEDED(::SHQueryUserNotificationState(&state)) && state == QUNS_RUNNING_D3D_FULL_SCREEN;
}

void TopmostKeeper::check(HWND window) {
    const bool covered = window != nullptr && ::IsWindowVisible(window) && !::IsIconic(window) &&
                         coveredByAnotherProgram(window);
    if (keeping_.shouldRestack(covered, exclusiveFullscreenGameRunning,
                               static_cast<std::int64_t>(::GetTickCount64()))) {
        // Its owned boxes come along above it.
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
}

}  // namespace kv528::win32
