// gdiprobe.dll loaded into another process, and calls into it run as threads
// there: the only way to ask about that process's GDI objects.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <optional>

namespace wintool {

class RemoteProbe {
public:
    // Loads the probe into the process; check loaded() before use.
    explicit RemoteProbe(DWORD processId);
    RemoteProbe(const RemoteProbe&) = delete;
    RemoteProbe& operator=(const RemoteProbe&) = delete;
    ~RemoteProbe();

    bool loaded() const { return remote_ != nullptr; }
    HANDLE process() const { return process_.get(); }

    // Runs the probe's export `name` with `argument`; its thread exit code, or nothing on failure.
    std::optional<DWORD> call(const char* name, void* argument) const;

private:
    OwnedHandle process_;
    HMODULE local_ = nullptr;
    HMODULE remote_ = nullptr;
};

}  // namespace wintool
