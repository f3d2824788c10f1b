#include "Actions.h"

#include "Json.h"

namespace wintool {

int clickButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) {
        return 3;
    }
    // Posted, not sent: the click may end the box and the program with it.
    return PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 4;
}

int postClose(HWND window) {
    if (!IsWindow(window)) {
        return 3;
    }
    return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 4;
}

int showWindow(HWND window, int command) {
    if (!IsWindow(window)) {
        return 3;
    }
    const bool wasVisible = ShowWindow(window, command) != FALSE;
    emit(Json{}.field("was_visible", wasVisible).field("iconic", IsIconic(window) != FALSE).text());
    return 0;
}

int postKey(HWND window, int virtualKey) {
    if (!IsWindow(window)) {
        return 3;
    }
    const auto key = static_cast<WPARAM>(virtualKey);
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    const auto down = static_cast<LPARAM>(1 | (scan << 16));
    const auto up = static_cast<LPARAM>(down | (1LL << 30) | (1LL << 31));
    PostMessageW(window, WM_KEYDOWN, key, down);
    PostMessageW(window, WM_KEYUP, key, up);
    return 0;
}

int sendDpiChange(HWND window, int dpi) {
    if (!IsWindow(window)) {
        return 3;
    }
    constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
    RECT suggested{};
    GetWindowRect(window, &suggested);
    const auto both = static_cast<WPARAM>(MAKELONG(dpi, dpi));
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, kDpiChanged, both, reinterpret_cast<LPARAM>(&suggested), SMTO_NORMAL, 5000,
                            &result) == 0) {
        return 4;
    }
    return 0;
}

}  // namespace wintool
