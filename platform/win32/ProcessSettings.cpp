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

DpiAwareness declareDpiAwareness() noexcept {
    DpiAwareness result;
    // "GetModuleHandleW function": it finds only a module the process has
    // loaded, and the program's own calls into user32 are delay-loaded, so at
    // start-up nothing has loaded it yet. Loaded here from the system folder.
    result.user32.reset(::LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    // Looked up at run time: older systems have only the second call.
    if (const auto setContext =
            systemFunction<SetContextFunction>(result.user32.get(), "SetProcessDpiAwarenessContext")) {
        if (setContext(kPerMonitorAwareV2) || setContext(kPerMonitorAware)) {
            result.answer = DpiAwarenessAnswer::PerMonitor;
            return result;
        }
        // "SetProcessDpiAwarenessContext function": ERROR_ACCESS_DENIED when
        // the awareness was already set, by the manifest or before.
        if (::GetLastError() == ERROR_ACCESS_DENIED) {
            result.answer = DpiAwarenessAnswer::AlreadyDeclared;
            return result;
        }
    }
    if (const auto setAware = systemFunction<SetAwareFunction>(result.user32.get(), "SetProcessDPIAware")) {
        if (setAware()) {
            result.answer = DpiAwarenessAnswer::SystemAware;
        }
    }
    return result;
}

}  // namespace kv528::win32
