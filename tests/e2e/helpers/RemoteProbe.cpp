#include "RemoteProbe.h"

#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wintool {
namespace {

constexpr DWORD kThreadTimeoutMs = 10000;

std::wstring probePath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + L"gdiprobe.dll";
}

std::optional<DWORD> runRemote(HANDLE process, LPTHREAD_START_ROUTINE start, void* argument) {
    const OwnedHandle thread{CreateRemoteThread(process, nullptr, 0, start, argument, 0, nullptr)};
    DWORD exitCode = 0;
    if (!thread || WaitForSingleObject(thread.get(), kThreadTimeoutMs) != WAIT_OBJECT_0 ||
        !GetExitCodeThread(thread.get(), &exitCode)) {
        return std::nullopt;
    }
    return exitCode;
}

LPTHREAD_START_ROUTINE kernelRoutine(const char* name) {
    // kernel32 sits at the same address in every process of the session.
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

HMODULE findRemoteModule(HANDLE process, const wchar_t* name) {
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                              &needed, LIST_MODULES_ALL)) {
        return nullptr;
    }
    modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
    for (const HMODULE module : modules) {
        wchar_t base[MAX_PATH] = {};
        GetModuleBaseNameW(process, module, base, MAX_PATH);
        if (_wcsicmp(base, name) == 0) {
            return module;
        }
    }
    return nullptr;
}

}  // namespace

RemoteProbe::RemoteProbe(DWORD processId) : process_(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)) {
    const std::wstring path = probePath();
    local_ = LoadLibraryW(path.c_str());
    if (!process_ || local_ == nullptr) {
        return;
    }
    const SIZE_T pathBytes = (path.size() + 1) * sizeof(wchar_t);
    const RemoteMemory remotePath{process_.get(), pathBytes};
    if (remotePath.get() == nullptr ||
        !WriteProcessMemory(process_.get(), remotePath.get(), path.c_str(), pathBytes, nullptr) ||
        !runRemote(process_.get(), kernelRoutine("LoadLibraryW"), remotePath.get())) {
        return;
    }
    remote_ = findRemoteModule(process_.get(), L"gdiprobe.dll");
}

RemoteProbe::~RemoteProbe() {
    if (remote_ != nullptr) {
        runRemote(process_.get(), kernelRoutine("FreeLibrary"), remote_);
    }
    if (local_ != nullptr) {
        FreeLibrary(local_);
    }
}

std::optional<DWORD> RemoteProbe::call(const char* name, void* argument) const {
    const auto localRoutine = reinterpret_cast<ULONG_PTR>(GetProcAddress(local_, name));
    if (remote_ == nullptr || localRoutine == 0) {
        return std::nullopt;
    }
    const ULONG_PTR offset = localRoutine - reinterpret_cast<ULONG_PTR>(local_);
    const auto remoteRoutine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(reinterpret_cast<ULONG_PTR>(remote_) + offset));
    return runRemote(process_.get(), remoteRoutine, argument);
}

}  // namespace wintool
