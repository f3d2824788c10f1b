#pragma once
// A failure the user may see: its message is UTF-8 text, shown as it stands.

#include <stdexcept>
#include <string>

namespace kv528 {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kv528
