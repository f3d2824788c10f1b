#include "platform/win32/Window.h"

#include <cstdlib>

#include "platform/win32/CodePage.h"
#include "platform/win32/Dialogs.h"

namespace kv528::win32 {

Win32Window::~Win32Window() {
    // The window goes before COM does.
    mainWindow_.reset();
    if (comInitialised_) {
        ::CoUninitialize();
    }
}

// --- application ---

void Win32Window::initialiseCom() {
    if (!comInitialised_) {
        // S_FALSE (already initialised) also needs its CoUninitialize.
        comInitialised_ = SUCCEEDED(::CoInitialize(nullptr));
    }
}

void Win32Window::setApplicationTitle(const std::string& titleUtf8) {
    title_ = utf8ToWide(titleUtf8);
    withWindow([&](MainWindow& window) { window.setTitle(title_); });
}

void Win32Window::createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) {
    mainWindow_.reset();
    mainWindow_ = std::make_unique<MainWindow>(events, title_, clientWidth, clientHeight);
    mainWindow_->setSessionEndHandler(sessionEnd_);
    mainWindow_->setDeactivationHandler([this] { programLeftForeground(); });
}

void Win32Window::showMainWindow(int left, int top) {
    withWindow([&](MainWindow& window) { window.show(left, top); });
}

// The object itself stays until the platform goes: this may be called from
// inside one of the window's own handlers.
void Win32Window::destroyMainWindow() {
    withWindow([](MainWindow& window) { window.destroy(); });
}

void Win32Window::runMessageLoop() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void Win32Window::quit() { ::PostQuitMessage(0); }

void Win32Window::setSessionEndHandler(std::function<void()> handler) {
    sessionEnd_ = std::move(handler);
    withWindow([&](MainWindow& window) { window.setSessionEndHandler(sessionEnd_); });
}

void Win32Window::exitProcess(int code) { std::exit(code); }

void Win32Window::minimizeApplication() {
    withWindow([](MainWindow& window) { window.minimize(); });
}

// --- main window ---

void Win32Window::moveWindow(int left, int top) {
    withWindow([&](MainWindow& window) { window.move(left, top); });
}

void Win32Window::setClientSize(int width, int height) {
    withWindow([&](MainWindow& window) { window.setClientSize(width, height); });
}

void Win32Window::invalidate(int left, int top, int width, int height, Repaint when) {
    withWindow([&](MainWindow& window) { window.invalidate(left, top, width, height, when); });
}

void Win32Window::setMouseCapture(bool captured) {
    withWindow([&](MainWindow& window) { window.setMouseCapture(captured); });
}

Pixel Win32Window::buttonFaceColour() {
    const COLORREF colour = ::GetSysColor(COLOR_BTNFACE);
    return Pixel{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

// --- path box ---

void Win32Window::createPathBox(int left, int top, int width, int height, int fontHeight) {
    if (const HWND window = handle()) {
        mainWindow_->pathBox().create(window, left, top, width, height, fontHeight);
    }
}

void Win32Window::placePathBox(int left, int top, int width, int height, int fontHeight) {
    withWindow([&](MainWindow& window) { window.pathBox().place(left, top, width, height, fontHeight); });
}

void Win32Window::setPathBoxText(const std::string& ansi) {
    withWindow([&](MainWindow& window) { window.pathBox().setText(ansi); });
}

// --- timers ---

bool Win32Window::startTimer(int timerId, int interval_ms) {
    return mainWindow_ && mainWindow_->startTimer(timerId, interval_ms);
}

void Win32Window::stopTimer(int timerId) {
    withWindow([&](MainWindow& window) { window.stopTimer(timerId); });
}

// --- boxes and the open dialog ---

BoxResult Win32Window::showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                      const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) {
    return win32::showMessageBox(boxOwner(owner, handle()), textUtf8, captionUtf8, buttons, icon);
}

bool Win32Window::programInForeground() {
    const HWND foreground = ::GetForegroundWindow();
    DWORD process = 0;
    return foreground != nullptr && ::GetWindowThreadProcessId(foreground, &process) != 0 &&
           process == ::GetCurrentProcessId();
}

// The main window's taskbar button; a box has none of its own.
void Win32Window::flashTaskbarButton(bool on) {
    const HWND window = handle();
    if (window == nullptr) {
        return;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = on ? FLASHW_ALL | FLASHW_TIMERNOFG : FLASHW_STOP;
    ::FlashWindowEx(&flash);
}

// Any Chinese display language, Traditional as well, reads Simplified
// Chinese better than English; the setup program chooses its pages alike.
Language Win32Window::userInterfaceLanguage() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::SimplifiedChinese
                                                                       : Language::English;
}

std::optional<std::string> Win32Window::openFileDialog(const std::string& initialFileName) {
    return showOpenFileDialog(handle(), initialFileName);
}

}  // namespace kv528::win32
