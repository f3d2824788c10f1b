#include "platform/win32/SessionInstance.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/MainWindow.h"
#include "platform/win32/Window.h"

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

bool Win32SessionInstance::claimSessionInstance() {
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

bool Win32SessionInstance::askRunningInstanceForward(const std::string& titleUtf8) {
    const std::wstring title = utf8ToWide(titleUtf8);
    const UINT message = comeForwardMessage();
    if (message == 0) {
        return false;
    }
    const ULONGLONG deadline = ::GetTickCount64() + kWindowWait_ms;
    while (true) {
        if (const HWND window = ::FindWindowW(kMainWindowClassName, title.c_str())) {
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

void Win32SessionInstance::bringWindowForward() {
    if (MainWindow* window = window_.mainWindow()) {
        window->bringForward();
    }
}

}  // namespace kv528::win32
