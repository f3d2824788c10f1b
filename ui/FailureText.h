#pragma once

#include <string>

namespace kv528 {

// The default failure box's text: a full stop is added when the message is
// not empty and its last character sorts after "." by character code.
inline std::string failureText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

}  // namespace kv528
