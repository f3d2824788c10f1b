#pragma once
// The shell: a web address handed to the default browser.

#include "platform/win32/WinApi.h"

#include "platform/Shell.h"

namespace kv528::win32 {

class Win32Shell final : public Shell {
public:
    void shellOpen(const std::string& url) override {
        ::ShellExecuteA(nullptr, "open", url.c_str(), "", "", SW_SHOWNORMAL);
    }
};

}  // namespace kv528::win32
