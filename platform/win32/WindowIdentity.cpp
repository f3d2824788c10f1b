#include "platform/win32/WindowIdentity.h"

namespace kv528::win32 {

UINT comeForwardMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"kv528.ComeForward");
    return message;
}

DWORD windowProcess(HWND window) noexcept {
    DWORD process = 0;
    return window != nullptr && ::GetWindowThreadProcessId(window, &process) != 0 ? process : 0;
}

bool ownWindow(HWND window) noexcept {
    const DWORD process = windowProcess(window);
    return process != 0 && process == ::GetCurrentProcessId();
}

}  // namespace kv528::win32
