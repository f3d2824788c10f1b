#include "platform/win32/DllSearch.h"

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

void restrictDllSearchToSystemFolder() noexcept {
    using SetDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr) {
        return;
    }
    // Looked up at run time: older systems do not have it. The usual cast
    // through a generic function pointer, since its type is known only here.
    if (const auto setDirectories = reinterpret_cast<SetDirectoriesFunction>(
            reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")))) {
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

}  // namespace kv528::win32
