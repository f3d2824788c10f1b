#pragma once
// Where the program lets the system look for libraries it loads at run time.

namespace kv528::win32 {

// From now on, libraries loaded by name come from the system folder only,
// never from the current folder or the program's folder (a folder others
// may write to could hold a library of the same name). Where the system
// offers no such setting (Windows 7 without its update) nothing changes.
// PHook.dll is bound when the program loads, before this runs, and is not
// affected.
void restrictDllSearchToSystemFolder() noexcept;

}  // namespace kv528::win32
