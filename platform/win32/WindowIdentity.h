#pragma once
// How the program's window is known: by its class, which a second start of
// the program looks for, and by the message that start posts to it; and
// whose a window is, the one question behind "is that window ours?".

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// The main window's class.
inline constexpr wchar_t kMainWindowClassName[] = L"TfrmMain";

// The message that asks the running program to come forward; the same
// number in every process of the session (0 when it cannot be registered).
UINT comeForwardMessage();

// The process that made `window`; 0 when the window is gone (no process has
// id 0 but the system's idle one, which makes no windows).
DWORD windowProcess(HWND window) noexcept;

// Whether `window` belongs to this process.
bool ownWindow(HWND window) noexcept;

}  // namespace kv528::win32
