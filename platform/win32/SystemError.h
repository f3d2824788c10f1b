#pragma once
// The system's own description of an error code, as UTF-8 for a Failure.

#include <string>

namespace kv528::win32 {

std::string systemErrorText(unsigned long errorCode);

// "What failed. The system's reason", or only what failed when the system
// gave no error code.
std::string withSystemReason(const std::string& what, unsigned long errorCode);

}  // namespace kv528::win32
