#include "platform/win32/ScreenDensity.h"

#include "platform/win32/WinApi.h"

#include "platform/win32/Handles.h"
#include "platform/win32/SystemFunction.h"

namespace kv528::win32 {
namespace {

constexpr int kDefaultDpi = 96;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
using MonitorDpiFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// shcore.dll is looked up at run time: Windows 7 has none. It comes from
// the system folder only; a system that cannot load it from there (Windows 7
// without the flag) has none to load, and the system-wide density serves.
int monitorDpi(HMONITOR monitor) noexcept {
    const UniqueModule shcore(::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!shcore) {
        return 0;
    }
    int dpi = 0;
    if (const auto getDpi = systemFunction<MonitorDpiFunction>(shcore.get(), "GetDpiForMonitor")) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(getDpi(monitor, kEffectiveDpi, &x, &y))) {
            dpi = static_cast<int>(x);
        }
    }
    return dpi;
}

int systemDpi() noexcept {
    const WindowDC screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
}

}  // namespace

int primaryScreenDpi() noexcept {
    const HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    int dpi = primary != nullptr ? monitorDpi(primary) : 0;
    if (dpi <= 0) {
        dpi = systemDpi();
    }
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace kv528::win32
