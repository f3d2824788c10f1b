#pragma once
// The application and its main window as the program sees them: the window
// host (COM, the title, the message loop, the window, the path box), its
// timers and its boxes, one object because all three need the one window.
// Until the window is made, and once it is gone, what needs it does nothing
// (a timer does not start; a box has no owner).

#include "platform/win32/WinApi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Boxes.h"
#include "platform/Timers.h"
#include "platform/WindowHost.h"
#include "platform/win32/MainWindow.h"

namespace kv528::win32 {

class Win32Window final : public WindowHost, public Timers, public Boxes {
public:
    Win32Window() = default;
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // The main window, or null before it is made and after the platform is
    // gone; its system window may already be destroyed (handle() null).
    MainWindow* mainWindow() const noexcept { return mainWindow_.get(); }
    HWND handle() const noexcept { return mainWindow_ ? mainWindow_->handle() : nullptr; }

    // --- WindowHost ---
    void initialiseCom() override;
    void setApplicationTitle(const std::string& titleUtf8) override;
    void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) override;
    void showMainWindow(int left, int top) override;
    void destroyMainWindow() override;
    void runMessageLoop() override;
    void quit() override;
    void setSessionEndHandler(std::function<void()> handler) override;
    [[noreturn]] void exitProcess(int code) override;
    void minimizeApplication() override;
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

    // Runs `action` on the main window when there is one.
    template <typename Action>
    void withWindow(Action action) {
        if (mainWindow_) {
            action(*mainWindow_);
        }
    }

    bool comInitialised_ = false;
    std::wstring title_;
    std::function<void()> sessionEnd_;
    std::unique_ptr<MainWindow> mainWindow_;
};

}  // namespace kv528::win32
