#pragma once
// The separator rule of ANSI paths in a double-byte code page: a "\" byte
// that is the second byte of a double-byte character never counts.

#include <cstddef>
#include <string_view>

namespace kv528 {

// Index of the last separator of the path, or npos.
template <typename IsLeadByte>
std::size_t lastSeparator(std::string_view path, IsLeadByte&& isLeadByte) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (isLeadByte(byte) && i + 1 < path.size()) {
            ++i;  // the trail byte, whatever its value
        } else if (byte == '\\') {
            last = i;
        }
    }
    return last;
}

}  // namespace kv528
