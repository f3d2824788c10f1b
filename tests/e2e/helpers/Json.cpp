#include "Json.h"

#include <windows.h>

#include <cstdio>

namespace wintool {

std::string utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int wideLength = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, out.data(), size, nullptr, nullptr);
    return out;
}

std::string quoted(std::string_view utf8Text) {
    std::string out = "\"";
    for (const char c : utf8Text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void Json::key(std::string_view name) {
    if (!body_.empty()) {
        body_ += ",";
    }
    body_ += quoted(name) + ":";
}

Json& Json::field(std::string_view name, std::wstring_view value) {
    return field(name, std::string_view{utf8(value)});
}

Json& Json::field(std::string_view name, std::string_view value) {
    key(name);
    body_ += quoted(value);
    return *this;
}

Json& Json::field(std::string_view name, long long value) {
    key(name);
    body_ += std::to_string(value);
    return *this;
}

Json& Json::field(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

Json& Json::raw(std::string_view name, std::string_view json) {
    key(name);
    body_ += json;
    return *this;
}

void emit(const std::string& line) {
    const std::string withEnd = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), withEnd.data(), static_cast<DWORD>(withEnd.size()), &written,
              nullptr);
}

}  // namespace wintool
