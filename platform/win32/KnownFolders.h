#pragma once
// The folders the program starts from, as ANSI paths. Each is asked of the
// system in its own (UTF-16) form and converted exactly: a folder the code
// page cannot hold, or one the system does not name, throws Failure
// (base/PathFailures.h) rather than give another path or an empty one.

#include <string>

#include "platform/win32/WinApi.h"

namespace kv528::win32 {

// The user's Desktop, asked of the shell with the given owner window.
std::string desktopFolder(HWND owner);
// The Windows system folder (up to 255 characters).
std::string systemFolder();
// The user's local application data folder; empty when the shell cannot
// say or the code page cannot hold it (it only stands in for the system
// folder).
std::string localAppDataFolder();
// The running program file.
std::string programPath();

}  // namespace kv528::win32
