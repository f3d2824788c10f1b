#include "Version.h"

#include "Json.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace wintool {
namespace {

std::string versionText(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

}  // namespace

int describeVersion(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        emit(Json{}.field("present", false).text());
        return 0;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) {
        return 4;
    }
    Json json;
    json.field("present", true);

    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        json.field("file_version", versionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS))
            .field("product_version", versionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    }

    struct Translation {
        WORD language;
        WORD codePage;
    };
    std::string translations = "[";
    std::wstring firstBlock;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
        const auto* entries = static_cast<const Translation*>(value);
        for (UINT i = 0; i < length / sizeof(Translation); ++i) {
            wchar_t name[16];
            std::swprintf(name, 16, L"%04x%04x", entries[i].language, entries[i].codePage);
            if (i == 0) {
                firstBlock = name;
            } else {
                translations += ",";
            }
            translations += quoted(utf8(name));
        }
    }
    json.raw("translations", translations + "]");

    std::string strings = "{";
    const wchar_t* const fields[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                                     L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                                     L"ProductName",  L"ProductVersion"};
    for (const wchar_t* field : fields) {
        const std::wstring query = L"\\StringFileInfo\\" + firstBlock + L"\\" + field;
        if (!firstBlock.empty() && VerQueryValueW(block.data(), query.c_str(), &value, &length)) {
            if (strings.size() > 1) {
                strings += ",";
            }
            std::wstring text{static_cast<const wchar_t*>(value), length};
            while (!text.empty() && text.back() == L'\0') {
                text.pop_back();
            }
            strings += quoted(utf8(field)) + ":" + quoted(utf8(text));
        }
    }
    json.raw("strings", strings + "}");
    emit(json.text());
    return 0;
}

}  // namespace wintool
