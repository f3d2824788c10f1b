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

void ForegroundReturn::giveBack() {
    const HWND previous = previous_;
    previous_ = nullptr;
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
        // Restored without activation: activating itself, the window would
        // take the foreground from its own thread, and this thread would learn
        // only later that its box is no longer active; the box, ending as the
        // active window, would then hand the foreground to its owner, and the
        // game would lose it again at once. SetForegroundWindow below is the
        // one activation, made while this thread still holds the foreground.
        // (ShowWindow: SW_SHOWNOACTIVATE shows the window at its most recent
        // size and position without activating it.)
        ::ShowWindow(previous, SW_SHOWNOACTIVATE);
    }
    ::SetForegroundWindow(previous);
}

}  // namespace kv528::win32
