#include "platform/win32/Win32Platform.h"

#include "platform/win32/WinApi.h"

#include <cstdlib>

#include "platform/win32/CodePage.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Files.h"
#include "platform/win32/ProcessSettings.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MakePlatform.h"

namespace kv528 {

std::unique_ptr<Platform> makeWin32Platform() { return std::make_unique<win32::Win32Platform>(); }

}  // namespace kv528

namespace kv528::win32 {
namespace {

std::u16string toU16(const std::wstring& wide) { return {wide.begin(), wide.end()}; }
std::wstring fromU16(const std::u16string& wide) { return {wide.begin(), wide.end()}; }

}  // namespace

Win32Platform::Win32Platform() {
    // First of all, before any library is loaded at run time.
    restrictDllSearchToSystemFolder();
    declareDpiAwareness();
}

Win32Platform::~Win32Platform() {
    // The window and the cached bitmap go before COM does.
    mainWindow_.reset();
    dibCache_->clear();
    if (comInitialised_) {
        ::CoUninitialize();
    }
}

HWND Win32Platform::mainWindowHandle() const noexcept {
    return mainWindow_ ? mainWindow_->handle() : nullptr;
}

// --- application ---

void Win32Platform::initialiseCom() {
    if (!comInitialised_) {
        // S_FALSE (already initialised) also needs its CoUninitialize.
        comInitialised_ = SUCCEEDED(::CoInitialize(nullptr));
    }
}

void Win32Platform::setApplicationTitle(const std::string& titleUtf8) {
    title_ = utf8ToWide(titleUtf8);
    if (mainWindow_) {
        mainWindow_->setTitle(title_);
    }
}

void Win32Platform::createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) {
    mainWindow_.reset();
    mainWindow_ = std::make_unique<MainWindow>(events, title_, clientWidth, clientHeight);
    mainWindow_->setSessionEndHandler(sessionEnd_);
    mainWindow_->setDeactivationHandler([this] { programLeftForeground(); });
}

void Win32Platform::showMainWindow(int left, int top) {
    if (mainWindow_) {
        mainWindow_->show(left, top);
    }
}

void Win32Platform::destroyMainWindow() {
    // The object itself stays until the platform goes: this may be called
    // from inside one of the window's own handlers.
    if (mainWindow_) {
        mainWindow_->destroy();
    }
}

void Win32Platform::runMessageLoop() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void Win32Platform::quit() { ::PostQuitMessage(0); }

void Win32Platform::setSessionEndHandler(std::function<void()> handler) {
    sessionEnd_ = std::move(handler);
    if (mainWindow_) {
        mainWindow_->setSessionEndHandler(sessionEnd_);
    }
}

void Win32Platform::exitProcess(int code) { std::exit(code); }

void Win32Platform::minimizeApplication() {
    if (mainWindow_) {
        mainWindow_->minimize();
    }
}

// --- main window ---

void Win32Platform::moveWindow(int left, int top) {
    if (mainWindow_) {
        mainWindow_->move(left, top);
    }
}

void Win32Platform::setClientSize(int width, int height) {
    if (mainWindow_) {
        mainWindow_->setClientSize(width, height);
    }
}

void Win32Platform::invalidate(int left, int top, int width, int height, Repaint when) {
    if (mainWindow_) {
        mainWindow_->invalidate(left, top, width, height, when);
    }
}

void Win32Platform::setMouseCapture(bool captured) {
    if (mainWindow_) {
        mainWindow_->setMouseCapture(captured);
    }
}

Pixel Win32Platform::buttonFaceColour() {
    const COLORREF colour = ::GetSysColor(COLOR_BTNFACE);
    return Pixel{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

// --- path box ---

void Win32Platform::createPathBox(int left, int top, int width, int height, int fontHeight) {
    if (const HWND window = mainWindowHandle()) {
        mainWindow_->pathBox().create(window, left, top, width, height, fontHeight);
    }
}

void Win32Platform::placePathBox(int left, int top, int width, int height, int fontHeight) {
    if (mainWindow_) {
        mainWindow_->pathBox().place(left, top, width, height, fontHeight);
    }
}

void Win32Platform::setPathBoxText(const std::string& ansi) {
    if (mainWindow_) {
        mainWindow_->pathBox().setText(ansi);
    }
}

// --- timers ---

bool Win32Platform::startTimer(int timerId, int interval_ms) {
    return mainWindow_ && mainWindow_->startTimer(timerId, interval_ms);
}

void Win32Platform::stopTimer(int timerId) {
    if (mainWindow_) {
        mainWindow_->stopTimer(timerId);
    }
}

// --- boxes, dialogs, shell ---

BoxResult Win32Platform::showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                        const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) {
    return win32::showMessageBox(boxOwner(owner, mainWindowHandle()), textUtf8, captionUtf8, buttons, icon);
}

bool Win32Platform::programInForeground() {
    const HWND foreground = ::GetForegroundWindow();
    DWORD process = 0;
    return foreground != nullptr && ::GetWindowThreadProcessId(foreground, &process) != 0 &&
           process == ::GetCurrentProcessId();
}

// The main window's taskbar button; a box has none of its own.
void Win32Platform::flashTaskbarButton(bool on) {
    const HWND window = mainWindowHandle();
    if (window == nullptr) {
        return;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = on ? FLASHW_ALL | FLASHW_TIMERNOFG : FLASHW_STOP;
    ::FlashWindowEx(&flash);
}

std::optional<std::string> Win32Platform::openFileDialog(const std::string& initialFileName) {
    return showOpenFileDialog(mainWindowHandle(), initialFileName);
}

void Win32Platform::shellOpen(const std::string& url) {
    ::ShellExecuteA(nullptr, "open", url.c_str(), "", "", SW_SHOWNORMAL);
}

// --- clock ---

LocalDateTime Win32Platform::localDateTime() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {{now.wYear, now.wMonth, now.wDay}, {now.wHour, now.wMinute, now.wSecond}};
}

// --- screen ---

ScreenSize Win32Platform::screenSize() {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

int Win32Platform::screenDpi() { return primaryScreenDpi(); }

std::unique_ptr<ScreenImage> Win32Platform::captureScreen(ScreenSize size) {
    return std::make_unique<Win32ScreenImage>(dibCache_, size);
}

// --- folders and files ---

std::string Win32Platform::desktopFolder() { return win32::desktopFolder(mainWindowHandle()); }
std::string Win32Platform::systemFolder() { return win32::systemFolder(); }
std::string Win32Platform::programPath() { return win32::programPath(); }
std::string Win32Platform::localAppDataFolder() { return win32::localAppDataFolder(); }
void Win32Platform::makeFolder(const std::string& path) { ::CreateDirectoryA(path.c_str(), nullptr); }
bool Win32Platform::directoryExists(const std::string& path) { return win32::directoryExists(path); }
bool Win32Platform::fileExists(const std::string& path) { return win32::fileExists(path); }
std::optional<std::uint64_t> Win32Platform::fileSize(const std::string& path) {
    return win32::fileSize(path);
}

std::unique_ptr<ReadWriteFile> Win32Platform::createReadWriteFile(const std::string& path) {
    return win32::createReadWriteFile(path);
}

void Win32Platform::readFile(const std::string& path, std::vector<std::uint8_t>& into) {
    readWholeFile(path, into);
}

void Win32Platform::writeProfileString(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) {
    win32::writeProfileString(file, section, key, value);
}

void Win32Platform::flushProfile(const std::string& file) { win32::flushProfile(file); }

// --- PHook.dll ---

void Win32Platform::CrFloder2006(std::u16string& saveDirVariable) { win32::createFolder(saveDirVariable); }

void Win32Platform::FileCopy(const std::string& source, const std::string& destination) {
    win32::copyFile(source, destination);
}

// --- code page ---

std::u16string Win32Platform::ansiToWide(const std::string& ansi) { return toU16(win32::ansiToWide(ansi)); }
std::string Win32Platform::wideToAnsi(const std::u16string& wide) { return win32::wideToAnsi(fromU16(wide)); }
bool Win32Platform::isLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

}  // namespace kv528::win32
