#pragma once
// The fake's one time line, shared by reference: the timers move it on as a
// test advances it, the clock and the boxes read it.

#include <cstdint>

namespace kv528 {

struct VirtualTime {
    std::int64_t now_ms = 0;  // since the start of the test
};

}  // namespace kv528
