// Acting on another process's windows the way the system or a user would.
#pragma once

#include <windows.h>

namespace wintool {

// `click HWND ID`: presses the dialog button with that control id (BM_CLICK).
int clickButton(HWND dialog, int id);
// `settext HWND TEXT`: sets the text of an edit control (WM_SETTEXT), for
// text that X key presses cannot carry into the program, such as characters
// of another script.
int setText(HWND control, const wchar_t* text);
// `close HWND`: posts WM_CLOSE, as a taskbar close does.
int postClose(HWND window);
// `show HWND CMD`: ShowWindow with a numeric SW_ command (9 = SW_RESTORE).
int showWindow(HWND window, int command);
// `move HWND X Y`: moves the window from outside, without activating it, as a
// display change or another program may; prints where it stands then.
int moveWindow(HWND window, int left, int top);
// `post HWND MESSAGE WPARAM LPARAM COUNT`: posts the message COUNT times, as
// any program of the desktop can; prints how many were posted.
int postMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count);
// `key HWND VK`: posts a key press and release to the window.
int postKey(HWND window, int virtualKey);
// `dpichange HWND DPI`: sends WM_DPICHANGED as the system does when the
// window's screen takes another density, with the window's own rectangle as
// the suggestion.
int sendDpiChange(HWND window, int dpi);
// `display W H`: sets the primary display's mode to W x H pixels
// (ChangeDisplaySettingsEx, as the display settings do); the system then
// tells every top-level window (WM_DISPLAYCHANGE). Prints the size the
// system reports afterwards.
int changeDisplayMode(int width, int height);
// `endsession HWND 0|1`: what Windows does at log-off. It asks the window
// (WM_QUERYENDSESSION), then tells it whether the session really ends
// (WM_ENDSESSION); when it does and the window's answer came back with the
// process still there, the process is ended at once, as Windows may do.
int endSession(HWND window, bool ending);
// Exit code of a process that endsession had to end itself.
constexpr UINT kEndedBySystem = 77;
// `syscolor INDEX [RRGGBB [PID]]`: sets a system colour (hex, as in HTML) when
// given, as the display settings do, from inside process PID when given (through
// gdiprobe.dll), then prints the colour the system reports.
int systemColour(int index, const wchar_t* rgbHex, DWORD processId);

}  // namespace wintool
