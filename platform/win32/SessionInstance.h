#pragma once
// One program per user session on Windows: a named mutex in the session's
// namespace (Local\) held for the life of the process, and a registered
// window message that a second start posts to the running program's window.

#include "platform/win32/WinApi.h"

#include <string>

#include "platform/win32/Handles.h"

namespace kv528::win32 {

// The setup program and the uninstaller look for the same name: the
// installer's build reads it from this line.
inline constexpr wchar_t kSessionInstanceMutex[] = L"Local\\kv528.SessionInstance";

// The message that asks the running program to come forward; the same
// number in every process of the session (0 when it cannot be registered).
UINT comeForwardMessage();

// The mutex, held once claimed, released when its owner goes.
class SessionInstanceClaim {
public:
    // True when this process holds the name now, or when the system cannot
    // say whether another process does; false when another holds it.
    bool claim();

private:
    UniqueHandle mutex_;
};

// Finds the running program's main window (waiting a moment for a program
// that holds the name but is still making its window), lets that process
// take the foreground, and posts it comeForwardMessage().
bool askRunningProgramForward(const wchar_t* windowClass, const std::wstring& title);

}  // namespace kv528::win32
