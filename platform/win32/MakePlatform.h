#pragma once
// The real platform for the program's entry; free of the system headers.

#include <memory>

#include "platform/Platform.h"

namespace kv528 {

std::unique_ptr<Platform> makeWin32Platform();

}  // namespace kv528
