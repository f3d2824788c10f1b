#pragma once
// Settings of the whole process made first thing at start-up: where
// libraries are looked for, and the density the program works in.

namespace kv528::win32 {

// From now on, libraries loaded by name come from the system folder only,
// never from the current folder or the program's folder (a folder others
// may write to could hold a library of the same name). Where the system
// offers no such setting (Windows 7 without its update) nothing changes.
// PHook.dll is bound when the program loads, before this runs, and is not
// affected.
void restrictDllSearchToSystemFolder() noexcept;

// Asks for per-monitor DPI awareness, as the manifest does, so the screen
// size and the capture are in physical pixels. The window lays itself out
// for the screen's density and is told when it changes (WM_DPICHANGED).
void declareDpiAwareness() noexcept;

}  // namespace kv528::win32
