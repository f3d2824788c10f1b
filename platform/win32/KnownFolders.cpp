#include "platform/win32/KnownFolders.h"

#include <vector>

#include "platform/win32/Handles.h"

namespace kv528::win32 {

std::string desktopFolder(HWND owner) {
    UniqueItemList items;
    if (FAILED(::SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, items.addressOf())) || !items) {
        return {};
    }
    char path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListA(items.get(), path)) {
        return {};
    }
    return path;
}

std::string systemFolder() {
    constexpr UINT kBufferSize = 256;
    char path[kBufferSize] = {};
    const UINT length = ::GetSystemDirectoryA(path, kBufferSize);
    if (length == 0 || length >= kBufferSize) {
        return {};
    }
    return std::string(path, length);
}

std::string localAppDataFolder() {
    char path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return path;
}

std::string programPath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), size);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            return std::string(path.data(), length);
        }
        path.resize(path.size() * 2);  // truncated: try a larger buffer
    }
}

}  // namespace kv528::win32
