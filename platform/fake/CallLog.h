#pragma once
// Every platform call of the fake by name, in order: one log that the fake's
// parts share by reference, so a test reads their calls interleaved.

#include <string>
#include <vector>

namespace kv528 {

using CallLog = std::vector<std::string>;

}  // namespace kv528
