#pragma once
// The system's own description of an error code, as UTF-8 for a Failure.

#include <string>

namespace kv528::win32 {

std::string systemErrorText(unsigned long errorCode);

}  // namespace kv528::win32
