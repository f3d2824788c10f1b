#include "platform/win32/DllSearch.h"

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

}  // namespace kv528::win32
