#include "platform/win32/ProcessSettings.h"

#include "platform/win32/WinApi.h"

#include "platform/win32/SystemFunction.h"

namespace kv528::win32 {

void restrictDllSearchToSystemFolder() noexcept {
    using SetDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // Windows 7 without its update does not have it.
    if (const auto setDirectories = systemFunction<SetDirectoriesFunction>(
            ::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")) {
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

namespace {

using DpiContext = HANDLE;
using SetContextFunction = BOOL(WINAPI*)(DpiContext);
using SetAwareFunction = BOOL(WINAPI*)();

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then _PER_MONITOR_AWARE.
const DpiContext kPerMonitorAwareV2 = reinterpret_cast<DpiContext>(static_cast<INT_PTR>(-4));
const DpiContext kPerMonitorAware = reinterpret_cast<DpiContext>(static_cast<INT_PTR>(-3));

}  // namespace

void declareDpiAwareness() noexcept {
    // Looked up at run time: older systems have only the second call.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (const auto setContext = systemFunction<SetContextFunction>(user32, "SetProcessDpiAwarenessContext")) {
        if (setContext(kPerMonitorAwareV2) || setContext(kPerMonitorAware)) {
            return;
        }
        // Already set by the manifest: the call fails, and that is fine.
        if (::GetLastError() == ERROR_ACCESS_DENIED) {
            return;
        }
    }
    if (const auto setAware = systemFunction<SetAwareFunction>(user32, "SetProcessDPIAware")) {
        setAware();
    }
}

}  // namespace kv528::win32
