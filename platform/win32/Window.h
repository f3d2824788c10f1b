#pragma once
// The application and its one window: COM, the title, the message loop, and
// the window itself — a borderless, always-on-top popup with its own
// taskbar entry that shows the pixels the logic paints, hands mouse, timer
// and close events to the logic and holds the path box — with its timers and
// its boxes, one object because all of them need the one window. Until the
// window is made, and once it is gone, what needs it does nothing (a timer
// does not start; a box has no owner).

#include "platform/win32/WinApi.h"

#include <exception>
#include <functional>
#include <optional>
#include <map>
#include <string>

#include "platform/Boxes.h"
#include "platform/Timers.h"
#include "platform/WindowHost.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PathEdit.h"
#include "platform/win32/TopmostKeeper.h"

namespace kv528::win32 {

class Win32Window final : public WindowHost, public Timers, public Boxes {
public:
    Win32Window() = default;
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Null before the window is made and once it is destroyed.
    HWND handle() const noexcept { return window_; }

    // --- WindowHost ---
    void initialiseCom() override;
    void setApplicationTitle(const std::string& titleUtf8) override;
    // Created hidden; shown by showMainWindow().
    void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) override;
    void showMainWindow(int left, int top) override;
    // Kills the timers and destroys the window and its children. Safe to
    // call from inside one of the window's own handlers: the object stays
    // until the platform goes, only the system window goes.
    void destroyMainWindow() noexcept override;
    void runMessageLoop() override;
    void quit() override;
    void setSessionEndHandler(std::function<void()> handler) override { sessionEnd_ = std::move(handler); }
    [[noreturn]] void exitProcess(int code) override;
    void minimizeApplication() override;
    void bringWindowForward() override;
    void moveWindow(int left, int top) override;
    void setClientSize(int width, int height) override;
    void invalidate(int left, int top, int width, int height, Repaint when) override;
    void setMouseCapture(bool captured) override;
    Pixel buttonFaceColour() override;
    void createPathBox(int left, int top, int width, int height, int fontHeight) override;
    void placePathBox(int left, int top, int width, int height, int fontHeight) override;
    void setPathBoxText(const std::string& ansi) override;

    // --- Timers ---
    bool startTimer(int timerId, int interval_ms) override;
    void stopTimer(int timerId) override;

    // --- Boxes ---
    Language userInterfaceLanguage() override;
    std::optional<std::string> openFileDialog(const std::string& initialFileName) override;

private:
    BoxResult showMessageBox(BoxOwner owner, const std::string& textUtf8, const std::string& captionUtf8,
                             BoxButtons buttons, BoxIcon icon) override;
    bool programInForeground() override;
    void flashTaskbarButton(bool on) override;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK timerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
    // Runs `action`, reporting what escapes it: nothing may unwind into the
    // system's code.
    template <typename Action>
    LRESULT guarded(Action action) noexcept;
    // `window` is passed on because a handler may destroy the window, which
    // clears window_.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // What the window procedure does once the system window is gone.
    void windowGone() noexcept;

    void reportUnexpected(const std::exception& failure) noexcept;
    // The large icon (Alt+Tab, the taskbar) at the size for the density.
    void setLargeIcon(int dpi) noexcept;
    void paint(HWND window);
    void mouseMove(HWND window, LPARAM lParam);
    bool setCursor(HWND window, WPARAM wParam, LPARAM lParam);
    void timer(HWND window, UINT_PTR timerId);
    void focusPathBox();
    // The path box's colours, or null for any other child.
    HBRUSH childColour(WPARAM wParam, LPARAM lParam);
    // `window` as for handleMessage: a handler of the move may destroy it.
    void positionChanged(HWND window, const WINDOWPOS& place);

    bool comInitialised_ = false;
    std::wstring title_;
    // Set while the window is made.
    WindowEvents* events_ = nullptr;
    std::function<void()> sessionEnd_;
    // Outlives the window, which only borrows it.
    UniqueIcon largeIcon_;
    HWND window_ = nullptr;
    PathEdit pathBox_;
    TopmostKeeper topmostKeeper_;
    // The logic's running timers, by id, with the tick count (GetTickCount)
    // when each was started.
    std::map<int, DWORD> runningTimers_;
    bool trackingLeave_ = false;
};

}  // namespace kv528::win32
