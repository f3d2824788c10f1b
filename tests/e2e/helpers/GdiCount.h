// Counting another process's GDI objects (leaks show as a growing count).
#pragma once

#include <windows.h>

namespace wintool {

// `gdicount PID`: the live GDI objects of that process, in total and by kind.
int countGdiObjects(DWORD processId);

}  // namespace wintool
