#pragma once
// The one way this folder fails at a failing system call: a Failure with
// what failed and the system's own reason for it (the calling thread's last
// error, read before anything else can change it), as UTF-8.

#include <string>

#include "base/ProgramTexts.h"

namespace kv528::win32 {

// "What failed. The system's reason", or only what failed when the system
// gave no error code; what failed in the user's language, the reason in the
// system's.
[[noreturn]] void throwLastError(TextId what);
// The same naming an ANSI path, the text's "{1}": "What failed "C:\x\y.jpg".
// The system's reason".
[[noreturn]] void throwLastError(TextId what, const std::string& ansiPath);

}  // namespace kv528::win32
