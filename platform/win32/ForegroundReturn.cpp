#include "platform/win32/ForegroundReturn.h"

#include "platform/win32/WindowIdentity.h"

namespace kv528::win32 {
namespace {

// The innermost box being watched on this thread.
thread_local ForegroundReturn* innermost = nullptr;

}  // namespace

HWND anotherProgramInFront() noexcept {
    const HWND foreground = ::GetForegroundWindow();
    if (foreground == nullptr || ownWindow(foreground) || ::IsIconic(foreground)) {
        return nullptr;
    }
    return foreground;
}

ForegroundReturn::ForegroundReturn() : previous_(anotherProgramInFront()), outer_(innermost) {
    if (previous_ != nullptr) {
        hook_ =
            ::SetWindowsHookExW(WH_CALLWNDPROC, &ForegroundReturn::boxHook, nullptr, ::GetCurrentThreadId());
    }
    innermost = this;
}

ForegroundReturn::~ForegroundReturn() {
    innermost = outer_;
    if (hook_ != nullptr) {
        ::UnhookWindowsHookEx(hook_);
    }
    giveBack();
}

LRESULT CALLBACK ForegroundReturn::boxHook(int code, WPARAM wParam, LPARAM lParam) {
    // Each watch on the chain sees every message sent on the thread; the
    // innermost one takes the first dialog that starts while it is
    // innermost, its box; nested boxes belong to their own watches.
    if (ForegroundReturn* watch = innermost;
        code == HC_ACTION && watch != nullptr && watch->hook_ != nullptr) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_INITDIALOG && watch->box_ == nullptr) {
            watch->box_ = sent->hwnd;
        } else if (sent->message == WM_WINDOWPOSCHANGING && sent->hwnd == watch->box_ &&
                   (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_HIDEWINDOW) != 0) {
            // The answered box hides, still active: handing the foreground on
            // now keeps the system from activating the box's owner, the
            // program's window, which would take the keyboard.
            watch->giveBack();
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Called as the box hides and again once it is gone: the second call finds
// the window in front and does nothing, unless the box's end gave the
// foreground to its owner after all.
void ForegroundReturn::giveBack() {
    const HWND previous = previous_;
    if (previous == nullptr || !::IsWindow(previous)) {
        return;
    }
    // Only what the program took: when the player went on to another window
    // meanwhile, that one stays in front.
    const HWND foreground = ::GetForegroundWindow();
    if (foreground != nullptr && !ownWindow(foreground)) {
        return;
    }
    if (::IsIconic(previous)) {
        // It minimised itself on losing the foreground, as fullscreen games do.
        // Restored without activation (ShowWindow, SW_SHOWNOACTIVATE: shown at
        // its most recent size and position, not activated): activating itself,
        // the window would take the foreground from its own thread while this
        // thread still counts its box as active, and the box, ending as the
        // active window, would hand the foreground to its owner.
        // SetForegroundWindow below is the one activation, made while this
        // process is the foreground process, which is what Windows requires of
        // the caller (SetForegroundWindow, "Remarks").
        ::ShowWindow(previous, SW_SHOWNOACTIVATE);
    }
    ::SetForegroundWindow(previous);
}

}  // namespace kv528::win32
