// Which system icon a message box shows. Icon handles cannot be read across
// processes, so the icon is recognised by its pixels on the screen.
#pragma once

#include <windows.h>

#include <string>

namespace wintool {

// "error", "information", "warning", "question", or "unknown".
std::string stockIconShown(HWND iconControl);

}  // namespace wintool
