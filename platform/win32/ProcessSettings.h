#pragma once
// Settings of the whole process made first thing at start-up: where
// libraries are looked for, and the density the program works in.

#include "platform/win32/Handles.h"

namespace kv528::win32 {

// From now on, libraries loaded by name come from the system folder only,
// never from the current folder or the program's folder (a folder others
// may write to could hold a library of the same name). Where the system
// offers no such setting (Windows 7 without its update) nothing changes.
// PHook.dll is bound when the program loads, before this runs, and is not
// affected.
void restrictDllSearchToSystemFolder() noexcept;

enum class DpiAwarenessAnswer {
    PerMonitor,       // this call made the process per-monitor aware
    AlreadyDeclared,  // the manifest (or the system's compatibility settings) had set it
    SystemAware,      // a system older than per-monitor awareness: aware of the primary screen's density
    NotOffered,       // user32 could not be loaded, or has neither call
};

struct DpiAwareness {
    // Kept loaded for as long as the answer is held: the process's
    // awareness lives in it, and the window needs it anyway.
    UniqueModule user32;
    DpiAwarenessAnswer answer = DpiAwarenessAnswer::NotOffered;
};

// Asks for per-monitor DPI awareness, as the manifest does, so the screen
// size and the capture are in physical pixels where the manifest's
// awareness is not in effect. The window lays itself out for the screen's
// density and is told when it changes (WM_DPICHANGED).
DpiAwareness declareDpiAwareness() noexcept;

}  // namespace kv528::win32
