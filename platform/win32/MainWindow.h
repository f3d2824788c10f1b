#pragma once
// The program's one window: a borderless, always-on-top popup with its own
// taskbar entry. It shows the pixels the logic paints, hands mouse, timer
// and close events to the logic, and holds the path box.

#include "platform/win32/WinApi.h"

#include <functional>
#include <set>
#include <string>

#include "platform/WindowHost.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PathEdit.h"
#include "platform/win32/TopmostKeeper.h"

namespace kv528::win32 {

// The window class, as a second start of the program looks for it.
inline constexpr wchar_t kMainWindowClassName[] = L"TfrmMain";

class MainWindow {
public:
    // Created hidden; shown by show().
    MainWindow(WindowEvents& events, const std::wstring& title, int clientWidth, int clientHeight);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Null once the window has been destroyed.
    HWND handle() const noexcept { return window_; }

    void show(int left, int top);
    // Kills the timers and destroys the window and its children. Safe to
    // call from inside one of this window's own handlers: the object stays
    // alive, only the system window goes.
    void destroy() noexcept;

    void setTitle(const std::wstring& title);
    void move(int left, int top);
    void setClientSize(int width, int height);
    void invalidate(int left, int top, int width, int height, Repaint when);
    void setMouseCapture(bool captured);
    void minimize();
    // Restored when minimised, then activated, or its open box instead.
    void bringForward();
    // Run when Windows really ends the session; it may end the process.
    void setSessionEndHandler(std::function<void()> handler) { sessionEnd_ = std::move(handler); }
    // Run when another program's window comes to the front.
    void setDeactivationHandler(std::function<void()> handler) { deactivated_ = std::move(handler); }

    bool startTimer(int timerId, int interval_ms);
    void stopTimer(int timerId);

    PathEdit& pathBox() noexcept { return pathBox_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // `window` is passed on because a handler may destroy the window, which
    // clears window_.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void reportUnexpected(const std::exception& failure) noexcept;
    // The large icon (Alt+Tab, the taskbar) at the size for the density.
    void setLargeIcon(int dpi) noexcept;
    void paint();
    void mouseMove(LPARAM lParam);
    bool setCursor(WPARAM wParam, LPARAM lParam);
    void timer(HWND window, WPARAM timerId);
    void focusPathBox();
    // The path box's colours, or null for any other child.
    HBRUSH childColour(WPARAM wParam, LPARAM lParam);
    // `window` as for handleMessage: a handler of the move may destroy it.
    void positionChanged(HWND window, const WINDOWPOS& place);

    WindowEvents& events_;
    // Outlives the window, which only borrows it.
    UniqueIcon largeIcon_;
    HWND window_ = nullptr;
    PathEdit pathBox_;
    TopmostKeeper topmostKeeper_;
    std::set<int> runningTimers_;
    bool trackingLeave_ = false;
    std::function<void()> sessionEnd_;
    std::function<void()> deactivated_;
};

}  // namespace kv528::win32
