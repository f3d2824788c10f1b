#include "platform/win32/KnownFolders.h"

#include <knownfolders.h>

#include <vector>

#include "base/PathFailures.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Handles.h"

namespace kv528::win32 {
namespace {

using UniqueTaskText = UniqueAny<NullIsInvalid<wchar_t*, ::CoTaskMemFree>>;

// The folder as the system holds it (UTF-16), or empty.
std::wstring knownFolder(REFKNOWNFOLDERID folder) {
    UniqueTaskText path;
    if (FAILED(::SHGetKnownFolderPath(folder, 0, nullptr, path.addressOf())) || !path) {
        return {};
    }
    return path.get();
}

std::wstring desktopFolderWide(HWND owner) {
    UniqueItemList items;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, items.addressOf())) && items) {
        wchar_t path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(items.get(), path) && path[0] != L'\0') {
            return path;
        }
    }
    // A Desktop path longer than MAX_PATH does not fit the item list's
    // answer; the known-folder call has no such limit.
    return knownFolder(FOLDERID_Desktop);
}

// The ANSI form of a folder the program builds paths on; never empty.
std::string ansiFolder(const std::wstring& wide, TextId what) {
    if (wide.empty()) {
        throw folderNotKnown(what);
    }
    return wideToAnsi(wide);
}

}  // namespace

std::string desktopFolder(HWND owner) { return ansiFolder(desktopFolderWide(owner), TextId::DesktopFolder); }

std::string systemFolder() {
    constexpr UINT kBufferSize = 256;
    wchar_t path[kBufferSize] = {};
    const UINT length = ::GetSystemDirectoryW(path, kBufferSize);
    return ansiFolder(length < kBufferSize ? std::wstring(path, length) : std::wstring(),
                      TextId::SystemFolder);
}

std::string localAppDataFolder() {
    const std::wstring wide = knownFolder(FOLDERID_LocalAppData);
    try {
        return wideToAnsi(wide);
    } catch (const Failure&) {
        return {};  // a folder the code page cannot hold is no stand-in for the system folder
    }
}

std::string programPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length < size) {
            return ansiFolder(std::wstring(path.data(), length), TextId::ProgramFolder);
        }
        path.resize(path.size() * 2);  // truncated: try a larger buffer
    }
}

}  // namespace kv528::win32
