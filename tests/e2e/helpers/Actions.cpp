#include "Actions.h"

#include "Handles.h"
#include "Json.h"
#include "RemoteProbe.h"

#include <cwchar>

namespace wintool {

int clickButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) {
        return 3;
    }
    // Posted, not sent: the click may end the box and the program with it.
    return PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 4;
}

int setText(HWND control, const wchar_t* text) {
    if (!IsWindow(control)) {
        return 3;
    }
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                               &result) != 0 &&
                   result != 0
               ? 0
               : 4;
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

int moveWindow(HWND window, int left, int top) {
    if (!IsWindow(window)) {
        return 3;
    }
    if (!SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        return 4;
    }
    RECT place{};
    GetWindowRect(window, &place);
    emit(Json{}.field("left", static_cast<int>(place.left)).field("top", static_cast<int>(place.top)).text());
    return 0;
}

int postMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count) {
    if (!IsWindow(window)) {
        return 3;
    }
    int posted = 0;
    while (posted < count && PostMessageW(window, message, wParam, lParam)) {
        ++posted;
    }
    emit(Json{}.field("posted", posted).text());
    return posted == count ? 0 : 4;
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
    if (SendMessageTimeoutW(window, kDpiChanged, both, reinterpret_cast<LPARAM>(&suggested), SMTO_NORMAL,
                            5000, &result) == 0) {
        return 4;
    }
    return 0;
}

int changeDisplayMode(int width, int height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    emit(Json{}
             .field("result", static_cast<int>(result))
             .field("width", GetSystemMetrics(SM_CXSCREEN))
             .field("height", GetSystemMetrics(SM_CYSCREEN))
             .text());
    return result == DISP_CHANGE_SUCCESSFUL ? 0 : 6;
}

int endSession(HWND window, bool ending) {
    if (!IsWindow(window)) {
        return 3;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const OwnedHandle process{
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
    if (!process) {
        return 5;
    }
    constexpr UINT kAnswerTimeoutMs = 5000;
    DWORD_PTR agreed = FALSE;
    const bool asked = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                           kAnswerTimeoutMs, &agreed) != 0;
    DWORD_PTR ignored = 0;
    // A window that ends its process while handling the message never answers.
    const bool answered = SendMessageTimeoutW(window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF,
                                              SMTO_NORMAL, kAnswerTimeoutMs, &ignored) != 0;
    bool endedBySystem = false;
    if (ending && answered && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
        endedBySystem = TerminateProcess(process.get(), kEndedBySystem) != FALSE;
    }
    emit(Json{}
             .field("asked", asked)
             .field("agreed", asked && agreed != FALSE)
             .field("answered", answered)
             .field("ended_by_system", endedBySystem)
             .text());
    return 0;
}

int systemColour(int index, const wchar_t* rgbHex, DWORD processId) {
    COLORREF now = GetSysColor(index);
    if (rgbHex != nullptr) {
        const auto rgb = static_cast<unsigned long>(std::wcstoul(rgbHex, nullptr, 16));
        now = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        if (processId != 0) {
            const RemoteProbe probe{processId};
            const auto packed = (static_cast<ULONG_PTR>(index) << 32) | now;
            const auto set = probe.loaded() ? probe.call("SetSystemColour", reinterpret_cast<void*>(packed))
                                            : std::nullopt;
            if (!set || *set != 1) {
                return 5;
            }
        } else if (!SetSysColors(1, &index, &now)) {
            return 4;
        }
        // Under Wine this process's own copy may differ when the change was
        // made elsewhere: the colour reported is the one set.
    }
    emit(Json{}
             .field("index", index)
             .field("red", static_cast<int>(GetRValue(now)))
             .field("green", static_cast<int>(GetGValue(now)))
             .field("blue", static_cast<int>(GetBValue(now)))
             .text());
    return 0;
}

}  // namespace wintool
