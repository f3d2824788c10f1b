// Reading windows of another process: top-level windows, child controls,
// message boxes.
#pragma once

#include <windows.h>

#include <string>

namespace wintool {

std::wstring windowText(HWND window);
std::wstring className(HWND window);
std::wstring processExeName(DWORD processId);
std::string describeWindow(HWND window);

// `windows [--exe NAME] [--class NAME] [--visible]`: one line per top-level window.
int listWindows(int argc, wchar_t** argv);
// `children HWND`: one line per child control, with its font.
int listChildren(HWND parent);
// `foreground`: the foreground window as one line, or nothing when there is none.
int describeForeground();
// `box HWND`: a dialog's caption, static texts, buttons and whether it shows an icon.
int describeBox(HWND box);

}  // namespace wintool
