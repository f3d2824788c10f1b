#include "platform/win32/Window.h"

#include <cstdlib>

#include "base/Failure.h"
#include "platform/DisplayLanguage.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/ForegroundReturn.h"
#include "platform/win32/ScreenCapture.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/WindowIdentity.h"

namespace kv528::win32 {
namespace {

constexpr int kIconResourceId = 1;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later
// The window's own timer for staying on top, apart from the logic's timers.
constexpr UINT_PTR kTopmostCheckTimerId = 0x7101;

HINSTANCE moduleInstance() { return ::GetModuleHandleW(nullptr); }

using MetricForDpiFunction = int(WINAPI*)(int, UINT);

// The system's large icon size at a density. GetSystemMetricsForDpi is
// looked up at run time (Windows 10 1607 and later); before it, the
// system's own size.
int largeIconSize(int dpi) noexcept {
    static const auto metricForDpi =
        systemFunction<MetricForDpiFunction>(::GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
    if (metricForDpi != nullptr && dpi > 0) {
        if (const int size = metricForDpi(SM_CXICON, static_cast<UINT>(dpi)); size > 0) {
            return size;
        }
    }
    return ::GetSystemMetrics(SM_CXICON);
}

void registerWindowClass(WNDPROC windowProc) {
    WNDCLASSEXW windowClass{};
    if (::GetClassInfoExW(moduleInstance(), kMainWindowClassName, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = moduleInstance();
    windowClass.hIcon = ::LoadIconW(moduleInstance(), MAKEINTRESOURCEW(kIconResourceId));
    windowClass.hIconSm =
        static_cast<HICON>(::LoadImageW(moduleInstance(), MAKEINTRESOURCEW(kIconResourceId), IMAGE_ICON,
                                        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kMainWindowClassName;
    if (::RegisterClassExW(&windowClass) == 0) {
        throwLastError(TextId::CannotRegisterWindowClass);
    }
}

// BeginPaint/EndPaint as a pair, so the update region is validated even
// when painting fails (otherwise WM_PAINT would come back at once).
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~PaintScope() { ::EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const noexcept { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Where the primary screen's work area starts: a restored place is kept
// relative to it (workspace coordinates).
POINT workAreaOrigin() noexcept {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (primary == nullptr || !::GetMonitorInfoW(primary, &info)) {
        return POINT{0, 0};
    }
    return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

// A minimised window is moved and sized where it comes back when restored;
// the minimised stub stays where the system keeps it.
template <typename Change>
void changeRestoredPlace(HWND window, Change change) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(window, &placement)) {
        return;
    }
    const POINT origin = workAreaOrigin();
    RECT place = placement.rcNormalPosition;
    ::OffsetRect(&place, origin.x, origin.y);
    change(place);
    ::OffsetRect(&place, -origin.x, -origin.y);
    placement.rcNormalPosition = place;
    placement.flags = 0;
    placement.showCmd = SW_SHOWMINNOACTIVE;
    ::SetWindowPlacement(window, &placement);
}

}  // namespace

Win32Window::~Win32Window() {
    // The window goes before COM does.
    destroyMainWindow();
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
    if (window_ != nullptr) {
        ::SetWindowTextW(window_, title_.c_str());
    }
}

void Win32Window::createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) {
    destroyMainWindow();
    events_ = &events;
    registerWindowClass(&Win32Window::windowProc);
    // No border: the window is exactly its client area. WM_NCCREATE sets window_.
    if (::CreateWindowExW(WS_EX_TOPMOST | WS_EX_APPWINDOW, kMainWindowClassName, title_.c_str(),
                          WS_POPUP | WS_CLIPCHILDREN, 0, 0, clientWidth, clientHeight, nullptr, nullptr,
                          moduleInstance(), this) == nullptr) {
        throwLastError(TextId::CannotCreateMainWindow);
    }
    setLargeIcon(primaryScreenDpi());
    // A game that takes the monitor makes itself topmost after this window:
    // looked for every half second, so the bar is back above it within about
    // half a second (later only against a program that keeps taking the top,
    // RestackPacing.h).
    ::SetTimer(window_, kTopmostCheckTimerId, static_cast<UINT>(RestackPacing::kLookInterval_ms),
               &Win32Window::timerProc);
}

void Win32Window::showMainWindow(int left, int top) {
    if (window_ == nullptr) {
        return;
    }
    ::SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
}

void Win32Window::destroyMainWindow() noexcept {
    if (window_ != nullptr) {
        for (const auto& [timerId, startedAt] : runningTimers_) {
            ::KillTimer(window_, static_cast<UINT_PTR>(timerId));
        }
        ::KillTimer(window_, kTopmostCheckTimerId);
        ::DestroyWindow(window_);  // WM_NCDESTROY clears window_
    }
    runningTimers_.clear();
    window_ = nullptr;
    pathBox_.destroyed();
}

void Win32Window::runMessageLoop() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void Win32Window::quit() { ::PostQuitMessage(0); }

void Win32Window::exitProcess(int code) { std::exit(code); }

void Win32Window::minimizeApplication() {
    if (window_ != nullptr && !::IsIconic(window_)) {
        ::ShowWindow(window_, SW_MINIMIZE);
    }
}

void Win32Window::bringWindowForward() {
    if (window_ == nullptr) {
        return;
    }
    if (::IsIconic(window_)) {
        ::ShowWindow(window_, SW_RESTORE);
    }
    // While a box of the program waits for an answer, the box is what the
    // user must see; otherwise this is the window itself.
    ::SetForegroundWindow(::GetLastActivePopup(window_));
}

// --- main window ---

void Win32Window::moveWindow(int left, int top) {
    if (window_ == nullptr) {
        return;
    }
    if (::IsIconic(window_)) {
        changeRestoredPlace(window_,
                            [&](RECT& place) { ::OffsetRect(&place, left - place.left, top - place.top); });
    } else {
        ::SetWindowPos(window_, nullptr, left, top, 0, 0,
                       SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOOWNERZORDER);
    }
}

void Win32Window::setClientSize(int width, int height) {
    if (window_ == nullptr) {
        return;
    }
    if (::IsIconic(window_)) {
        changeRestoredPlace(window_, [&](RECT& place) {
            place.right = place.left + width;
            place.bottom = place.top + height;
        });
    } else {
        ::SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

void Win32Window::invalidate(int left, int top, int width, int height, Repaint when) {
    // A null window would invalidate every window on the desktop.
    if (window_ == nullptr) {
        return;
    }
    const RECT area{left, top, left + width, top + height};
    ::InvalidateRect(window_, &area, FALSE);
    if (when == Repaint::Now) {
        ::UpdateWindow(window_);
    }
}

void Win32Window::setMouseCapture(bool captured) {
    if (window_ == nullptr) {
        return;
    }
    if (captured) {
        ::SetCapture(window_);
    } else if (::GetCapture() == window_) {
        ::ReleaseCapture();
    }
}

Pixel Win32Window::buttonFaceColour() {
    const COLORREF colour = ::GetSysColor(COLOR_BTNFACE);
    return Pixel{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

// --- path box ---

void Win32Window::createPathBox(int left, int top, int width, int height, int fontHeight) {
    if (window_ != nullptr) {
        pathBox_.create(window_, left, top, width, height, fontHeight);
    }
}

void Win32Window::placePathBox(int left, int top, int width, int height, int fontHeight) {
    pathBox_.place(left, top, width, height, fontHeight);
}

void Win32Window::setPathBoxText(const std::string& ansi) { pathBox_.setText(ansi); }

// --- timers ---

bool Win32Window::startTimer(int timerId, int interval_ms) {
    if (window_ == nullptr || interval_ms < 0) {
        return false;
    }
    if (::SetTimer(window_, static_cast<UINT_PTR>(timerId), static_cast<UINT>(interval_ms),
                   &Win32Window::timerProc) == 0) {
        return false;
    }
    runningTimers_[timerId] = ::GetTickCount();
    return true;
}

void Win32Window::stopTimer(int timerId) {
    if (window_ != nullptr) {
        ::KillTimer(window_, static_cast<UINT_PTR>(timerId));
    }
    runningTimers_.erase(timerId);
}

// --- boxes and the open dialog ---

BoxResult Win32Window::showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                      const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) {
    return win32::showMessageBox(boxOwner(owner, window_), textUtf8, captionUtf8, buttons, icon);
}

bool Win32Window::programInForeground() { return ownWindow(::GetForegroundWindow()); }

// The main window's taskbar button; a box has none of its own.
void Win32Window::flashTaskbarButton(bool on) {
    if (window_ == nullptr) {
        return;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window_;
    flash.dwFlags = on ? FLASHW_ALL | FLASHW_TIMERNOFG : FLASHW_STOP;
    ::FlashWindowEx(&flash);
}

// The display language's locale name, as the decision wants it; an empty
// name (the system cannot say) gets English.
Language Win32Window::userInterfaceLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID display = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (::LCIDToLocaleName(display, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        name[0] = L'\0';
    }
    return textLanguageFor(wideToUtf8(name));
}

std::optional<std::string> Win32Window::openFileDialog(const std::string& initialFileName) {
    return showOpenFileDialog(window_, initialFileName);
}

// --- the window procedure ---

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->windowGone();
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->guarded([&] { return self->handleMessage(window, message, wParam, lParam); });
}

// Called by DispatchMessage for a tick of a timer set with this callback,
// and for no other WM_TIMER: one that another program posts to the window
// carries no callback the system set, and goes to the window procedure
// ("WM_TIMER message": DispatchMessage calls the TimerProc given to SetTimer).
void CALLBACK Win32Window::timerProc(HWND window, UINT, UINT_PTR timerId, DWORD) {
    if (auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
        self->guarded([&] {
            self->timer(window, timerId);
            return LRESULT{0};
        });
    }
}

// The logic reports its own failures; one that slips through must not
// unwind into the system's code, and is reported like any other.
template <typename Action>
LRESULT Win32Window::guarded(Action action) noexcept {
    try {
        return action();
    } catch (const std::exception& failure) {
        reportUnexpected(failure);
    } catch (...) {
        reportUnexpected(Failure(Text(TextId::UnexpectedFailure)));
    }
    return 0;
}

void Win32Window::windowGone() noexcept {
    window_ = nullptr;
    pathBox_.destroyed();
    trackingLeave_ = false;
}

void Win32Window::setLargeIcon(int dpi) noexcept {
    if (window_ == nullptr) {
        return;
    }
    const int size = largeIconSize(dpi);
    UniqueIcon icon(static_cast<HICON>(
        ::LoadImageW(moduleInstance(), MAKEINTRESOURCEW(kIconResourceId), IMAGE_ICON, size, size, 0)));
    if (!icon) {
        return;  // the class's icon stays
    }
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.get()));
    largeIcon_ = std::move(icon);  // the one it replaced is no longer shown
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == comeForwardMessage() && message != 0) {
        events_->comeForward();
        return 0;
    }
    switch (message) {
        case WM_PAINT: paint(window); return 0;
        case WM_ERASEBKGND: return 1;  // paint() covers the whole client area
        case WM_MOUSEMOVE: mouseMove(window, lParam); return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            events_->mouseLeaveWindow();
            return 0;
        case WM_MOUSEACTIVATE:
            // A click while another program (a game) is in front works the
            // window's buttons without taking the foreground and the keyboard
            // from it.
            if (anotherProgramInFront() != nullptr) {
                return MA_NOACTIVATE;
            }
            break;
        case WM_LBUTTONDOWN: events_->mouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_LBUTTONUP: events_->mouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_SETCURSOR:
            if (setCursor(window, wParam, lParam)) {
                return TRUE;
            }
            break;
        case WM_TIMER:
            // The system hands the window's own ticks to timerProc; one that
            // reaches the window procedure was posted by another program.
            return 0;
        case WM_SETFOCUS: focusPathBox(); return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            if (const HBRUSH brush = childColour(wParam, lParam)) {
                return reinterpret_cast<LRESULT>(brush);
            }
            break;
        case WM_CLOSE:
            // The logic decides; it ends the program by posting the quit message.
            events_->closeRequested();
            return 0;
        case kDpiChanged: {
            // The window lays itself out at the new density; the rectangle the
            // system suggests is not used. Any program can post this message,
            // so the density is the system's, never the one it carries.
            const int dpi = primaryScreenDpi();
            setLargeIcon(dpi);
            events_->densityChanged(dpi);
            return 0;
        }
        case WM_DISPLAYCHANGE:
            // A new size, primary screen or rotation: the window places
            // itself on the primary screen again (a new primary screen may
            // have another density).
            setLargeIcon(primaryScreenDpi());
            events_->displayChanged();
            return 0;
        case WM_WINDOWPOSCHANGED:
            positionChanged(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
            break;  // DefWindowProc still sends WM_MOVE and WM_SIZE
        case WM_SYSCOLORCHANGE:
            // Handed on, as a top-level window does for its child controls.
            if (pathBox_.handle() != nullptr) {
                ::SendMessageW(pathBox_.handle(), WM_SYSCOLORCHANGE, wParam, lParam);
            }
            events_->systemColoursChanged();
            return 0;
        case WM_ACTIVATEAPP:
            if (wParam == FALSE) {
                programLeftForeground();
            }
            break;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            // Once this returns, Windows may end the process before the message
            // loop runs again: the clean-up happens here, or not at all.
            if (wParam != FALSE && sessionEnd_) {
                sessionEnd_();
            }
            return 0;
        default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32Window::reportUnexpected(const std::exception& failure) noexcept {
    try {
        events_->unexpectedFailure(failure);
    } catch (...) {
        // Reporting failed too; nothing more can be said from here.
    }
}

void Win32Window::paint(HWND window) {
    const PaintScope scope(window);
    const Bitmap& pixels = events_->paint();
    if (pixels.empty()) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width();
    info.bmiHeader.biHeight = -pixels.height();  // top-down rows, as Bitmap keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const BitmapView view = pixels.view();
    ::SetDIBitsToDevice(scope.dc(), 0, 0, static_cast<DWORD>(pixels.width()),
                        static_cast<DWORD>(pixels.height()), 0, 0, 0, static_cast<UINT>(pixels.height()),
                        view.data, &info, DIB_RGB_COLORS);
}

void Win32Window::mouseMove(HWND window, LPARAM lParam) {
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        trackingLeave_ = ::TrackMouseEvent(&track) != FALSE;
    }
    events_->mouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// The program's timers tick into the form; the window's own check of the
// stacking order runs here.
void Win32Window::timer(HWND window, UINT_PTR timerId) {
    if (timerId == kTopmostCheckTimerId) {
        topmostKeeper_.check(window);
        return;
    }
    // KillTimer does not take back a WM_TIMER already posted ("KillTimer
    // function"): a tick of a timer switched off, or one stamped before the
    // timer's latest start, was on its way from an earlier run, and a timer
    // switched on starts a full interval.
    const auto running = runningTimers_.find(static_cast<int>(timerId));
    if (running == runningTimers_.end() ||
        static_cast<LONG>(static_cast<DWORD>(::GetMessageTime()) - running->second) < 0) {
        return;
    }
    events_->timerTick(static_cast<int>(timerId));
}

// Like a form handing focus to its first control: the path box is the only
// one that takes the keyboard.
void Win32Window::focusPathBox() {
    if (pathBox_.handle() != nullptr) {
        ::SetFocus(pathBox_.handle());
    }
}

HBRUSH Win32Window::childColour(WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != pathBox_.handle() || pathBox_.handle() == nullptr) {
        return nullptr;
    }
    return pathBox_.colour(reinterpret_cast<HDC>(wParam));
}

// A minimised window's stub is no place of the program's: the place it comes
// back to is what the logic keeps.
void Win32Window::positionChanged(HWND window, const WINDOWPOS& place) {
    if ((place.flags & SWP_NOMOVE) == 0 && !::IsIconic(window)) {
        events_->windowMoved(place.x, place.y);
    }
}

bool Win32Window::setCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    // Only our own client area: the path box keeps its text cursor.
    if (reinterpret_cast<HWND>(wParam) != window || LOWORD(lParam) != HTCLIENT) {
        return false;
    }
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(window, &point);
    const Cursor cursor = events_->cursorAt(point.x, point.y);
    ::SetCursor(::LoadCursorW(nullptr, cursor == Cursor::Hand ? IDC_HAND : IDC_ARROW));
    return true;
}

}  // namespace kv528::win32
