#pragma once
// One program per user session on Windows: a named mutex in the session's
// namespace (Local\), its name ending in the user's SID and open to that user
// alone, held for the life of the process; beside it, under a name of the
// same kind, the holder's process id, so that a second start brings forward
// only a window of the program that holds the name, with the message the
// window knows (WindowIdentity.h), and only when that holder is this program
// (platform/SessionHolder.h): the names owned by the user, the holder
// running as the user from this program's own file.

#include "platform/win32/WinApi.h"

#include <string>

#include "platform/SessionInstance.h"
#include "platform/win32/Handles.h"

namespace kv528::win32 {

// The start of the mutex's name; "." and the user's SID (S-1-5-21-…)
// follow, so no other user's program can hold it. The setup program and the
// uninstaller look for the same name: the installer's build reads it from
// this line.
inline constexpr wchar_t kSessionInstanceMutex[] = L"Local\\kv528.SessionInstance";

// The mutex's whole name for the user this process runs as; empty when the
// system cannot say who that is.
std::wstring sessionInstanceMutexName();

class Win32SessionInstance final : public SessionInstance {
public:
    // True when this process holds the name now, or when the system cannot
    // say whether another process does; false when another holds it, as a
    // mutex or as an object of any other kind.
    bool claimSessionInstance() override;
    // Finds the main window of the process that holds the name (waiting a
    // moment for a program that holds it but is still making its window),
    // lets that process take the foreground, and posts it
    // comeForwardMessage(). A window of the same class and title in any
    // other process is left alone, and so is a holder that is not this
    // program: another program that took the name first gets nothing.
    bool askRunningInstanceForward(const std::string& titleUtf8) override;

private:
    // The mutex, held once claimed, and the holder's process id published
    // beside it; both released when their owner goes.
    UniqueHandle mutex_;
    UniqueMapping holder_;
};

}  // namespace kv528::win32
