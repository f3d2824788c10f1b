#pragma once
// Functions that only newer systems have, looked up at run time so that the
// program still starts on the older ones.

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// The function `name` of a loaded system library, or null when the library
// or the function is missing.
template <typename Function>
Function systemFunction(HMODULE module, const char* name) noexcept {
    if (module == nullptr) {
        return nullptr;
    }
    // The usual cast through a generic function pointer, since the
    // function's type is known only to the caller.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace kv528::win32
