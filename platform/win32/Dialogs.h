#pragma once
// Modal boxes and the open-file dialog; each runs the system's nested
// message loop, so timers and notifications go on while it is open.

#include <optional>
#include <string>

#include "platform/Boxes.h"
#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// The owner a box asked for: the main window itself, or the program's
// active window, else the one of the main window's that was active last.
HWND boxOwner(BoxOwner owner, HWND mainWindow);

BoxResult showMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                         BoxButtons buttons, BoxIcon icon);

// The name the user confirmed, or nothing on cancel; throws Failure when the
// code page cannot hold the name.
std::optional<std::string> showOpenFileDialog(HWND owner, const std::string& initialFileName);

}  // namespace kv528::win32
