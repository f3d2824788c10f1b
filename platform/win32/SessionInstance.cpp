#include "platform/win32/SessionInstance.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/MainWindow.h"
#include "platform/win32/Win32Platform.h"

namespace kv528::win32 {
namespace {

// Two starts in quick succession: the first holds the name a moment before
// its window exists.
constexpr ULONGLONG kWindowWait_ms = 2000;
constexpr DWORD kWindowPoll_ms = 50;

}  // namespace

UINT comeForwardMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"kv528.ComeForward");
    return message;
}

bool SessionInstanceClaim::claim() {
    if (mutex_) {
        return true;
    }
    UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, kSessionInstanceMutex));
    const DWORD error = ::GetLastError();
    if (!mutex) {
        // The name exists but is closed to us: another program holds it.
        // Any other failure leaves the question open, and the program runs.
        return error != ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        return false;  // the handle to the other program's mutex goes here
    }
    mutex_ = std::move(mutex);
    return true;
}

bool askRunningProgramForward(const wchar_t* windowClass, const std::wstring& title) {
    const UINT message = comeForwardMessage();
    if (message == 0) {
        return false;
    }
    const ULONGLONG deadline = ::GetTickCount64() + kWindowWait_ms;
    while (true) {
        if (const HWND window = ::FindWindowW(windowClass, title.c_str())) {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(window, &processId);
            // This start is the user's latest action, so the foreground is
            // ours to hand on to the program that comes forward.
            ::AllowSetForegroundWindow(processId);
            return ::PostMessageW(window, message, 0, 0) != FALSE;
        }
        if (::GetTickCount64() >= deadline) {
            return false;
        }
        ::Sleep(kWindowPoll_ms);
    }
}

// --- the platform's side ---

bool Win32Platform::claimSessionInstance() { return sessionClaim_.claim(); }

bool Win32Platform::askRunningInstanceForward(const std::string& titleUtf8) {
    return askRunningProgramForward(kMainWindowClassName, utf8ToWide(titleUtf8));
}

void Win32Platform::bringWindowForward() {
    if (mainWindow_) {
        mainWindow_->bringForward();
    }
}

}  // namespace kv528::win32
