#include "tests/leak/BoxAnswerer.h"

#include "platform/win32/WinApi.h"

namespace leakcheck {
namespace {

// A thread timer: its ticks are dispatched by whichever message loop runs on
// this thread, the message box's own included.
UINT_PTR timerId = 0;
int yesCount = 0;
int okCount = 0;

BOOL CALLBACK answerBox(HWND window, LPARAM) {
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (!::IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0) {
        return TRUE;
    }
    if (const HWND yes = ::GetDlgItem(window, IDYES)) {
        ++yesCount;
        ::SendMessageW(yes, BM_CLICK, 0, 0);
    } else if (const HWND ok = ::GetDlgItem(window, IDOK)) {
        ++okCount;
        ::SendMessageW(ok, BM_CLICK, 0, 0);
    }
    return FALSE;
}

void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), answerBox, 0);
}

}  // namespace

BoxAnswerer::BoxAnswerer() { timerId = ::SetTimer(nullptr, 0, 50, onTick); }

BoxAnswerer::~BoxAnswerer() {
    if (timerId != 0) {
        ::KillTimer(nullptr, timerId);
        timerId = 0;
    }
}

int BoxAnswerer::answeredYes() const { return yesCount; }
int BoxAnswerer::answeredOk() const { return okCount; }

}  // namespace leakcheck
