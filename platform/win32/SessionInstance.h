#pragma once
// One program per user session on Windows: a named mutex in the session's
// namespace (Local\) held for the life of the process, and a registered
// window message that a second start posts to the running program's window.

#include "platform/win32/WinApi.h"

#include <string>

#include "platform/SessionInstance.h"
#include "platform/win32/Handles.h"

namespace kv528::win32 {

class Win32Window;

// The setup program and the uninstaller look for the same name: the
// installer's build reads it from this line.
inline constexpr wchar_t kSessionInstanceMutex[] = L"Local\\kv528.SessionInstance";

// The message that asks the running program to come forward; the same
// number in every process of the session (0 when it cannot be registered).
UINT comeForwardMessage();

class Win32SessionInstance final : public SessionInstance {
public:
    // The window is the one a second start's request brings forward.
    explicit Win32SessionInstance(const Win32Window& window) : window_(window) {}

    // True when this process holds the name now, or when the system cannot
    // say whether another process does; false when another holds it.
    bool claimSessionInstance() override;
    // Finds the running program's main window (waiting a moment for a
    // program that holds the name but is still making its window), lets
    // that process take the foreground, and posts it comeForwardMessage().
    bool askRunningInstanceForward(const std::string& titleUtf8) override;
    void bringWindowForward() override;

private:
    const Win32Window& window_;
    // The mutex, held once claimed, released when its owner goes.
    UniqueHandle mutex_;
};

}  // namespace kv528::win32
