#pragma once
// The one way this folder fails at a failing system call: a Failure with
// what failed and the system's own reason for it (the calling thread's last
// error, read before anything else can change it), as UTF-8.

#include <string>

namespace kv528::win32 {

// "What failed. The system's reason", or only what failed when the system
// gave no error code.
[[noreturn]] void throwLastError(const char* what);
// The same naming an ANSI path: "What failed "C:\x\y.jpg". The system's reason".
[[noreturn]] void throwLastError(const char* what, const std::string& ansiPath);

}  // namespace kv528::win32
