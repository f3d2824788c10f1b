// Acting on another process's windows the way the system or a user would.
#pragma once

#include <windows.h>

namespace wintool {

// `click HWND ID`: presses the dialog button with that control id (BM_CLICK).
int clickButton(HWND dialog, int id);
// `close HWND`: posts WM_CLOSE, as a taskbar close does.
int postClose(HWND window);
// `show HWND CMD`: ShowWindow with a numeric SW_ command (9 = SW_RESTORE).
int showWindow(HWND window, int command);
// `key HWND VK`: posts a key press and release to the window.
int postKey(HWND window, int virtualKey);
// `dpichange HWND DPI`: sends WM_DPICHANGED as the system does when the
// window's screen takes another density, with the window's own rectangle as
// the suggestion.
int sendDpiChange(HWND window, int dpi);

}  // namespace wintool
