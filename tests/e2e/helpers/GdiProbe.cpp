// gdiprobe.dll: loaded into the program under test by wintool. GDI handles are
// private to a process, so questions about them are answered from inside it.
#include <windows.h>

#include "tests/win32/GdiObjects.h"

// The argument is the object type to count, 0 for all.
extern "C" __declspec(dllexport) DWORD WINAPI CountGdiObjects(LPVOID objectType) {
    const auto wanted = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(objectType));
    const auto objects = kv528::test::GdiObjects::count();
    return static_cast<DWORD>(wanted == 0 ? objects.total() : objects.ofKind(wanted));
}

// The argument points to a FontQuery in this process's memory, written by
// wintool: the window whose font is wanted, and room for the answer. 0 when the
// window has no font of its own (it uses the system font), 2 when found.
struct FontQuery {
    HWND window;
    LOGFONTW description;
};

extern "C" __declspec(dllexport) DWORD WINAPI DescribeFont(LPVOID query) {
    auto* request = static_cast<FontQuery*>(query);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(request->window, WM_GETFONT, 0, 0));
    if (font == nullptr) {
        return 0;
    }
    return GetObjectW(font, sizeof request->description, &request->description) ==
                   static_cast<int>(sizeof request->description)
               ? 2
               : 1;
}

// Sets one system colour from inside the program. Under Wine each process
// keeps its own copy of the system colours, read once, so only a change made
// in the program's own process reaches what it reads; the system then sends
// WM_SYSCOLORCHANGE to every top-level window as usual. The argument carries
// the colour's index in its high 32 bits and the COLORREF in the low ones.
extern "C" __declspec(dllexport) DWORD WINAPI SetSystemColour(LPVOID packed) {
    const auto value = reinterpret_cast<ULONG_PTR>(packed);
    const int index = static_cast<int>(value >> 32);
    const auto colour = static_cast<COLORREF>(value & 0xFFFFFFFFu);
    return SetSysColors(1, &index, &colour) ? 1 : 0;
}
