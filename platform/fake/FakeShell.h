#pragma once
// The fake shell: a web address opened is only logged.

#include "platform/Shell.h"
#include "platform/fake/CallLog.h"

namespace kv528 {

class FakeShell final : public Shell {
public:
    explicit FakeShell(CallLog& log) : log_(log) {}
    void shellOpen(const std::string& url) override { log_.push_back("ShellExecute " + url); }

private:
    CallLog& log_;
};

}  // namespace kv528
