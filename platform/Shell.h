#pragma once
// The shell: a web address opened in the default browser.

#include <string>

namespace kv528 {

class Shell {
public:
    virtual ~Shell() = default;
    virtual void shellOpen(const std::string& url) = 0;
};

}  // namespace kv528
