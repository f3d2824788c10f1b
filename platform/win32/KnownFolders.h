#pragma once
// The folders the program starts from, as ANSI paths.

#include <string>

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// The user's Desktop, asked of the shell with the given owner window;
// empty when the shell cannot say.
std::string desktopFolder(HWND owner);
// The Windows system folder; empty when it does not fit 256 characters.
std::string systemFolder();
// The user's local application data folder; empty when the shell cannot say.
std::string localAppDataFolder();
// The running program file.
std::string programPath();

}  // namespace kv528::win32
