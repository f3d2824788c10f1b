// One JSON object per output line, built field by field. Texts arrive as UTF-16
// from the system and leave as UTF-8, so the test side reads Chinese captions as
// they are.
#pragma once

#include <string>
#include <string_view>

namespace wintool {

std::string utf8(std::wstring_view text);

class Json {
public:
    Json& field(std::string_view name, std::wstring_view value);
    Json& field(std::string_view name, std::string_view value);
    Json& field(std::string_view name, const char* value) { return field(name, std::string_view{value}); }
    Json& field(std::string_view name, long long value);
    Json& field(std::string_view name, int value) { return field(name, static_cast<long long>(value)); }
    Json& field(std::string_view name, unsigned long value) {
        return field(name, static_cast<long long>(value));
    }
    Json& field(std::string_view name, bool value);
    // A value that is already JSON (an array or a nested object).
    Json& raw(std::string_view name, std::string_view json);

    std::string text() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

std::string quoted(std::string_view utf8Text);

// Writes the bytes unchanged to standard output (no console code-page conversion).
void emit(const std::string& line);

}  // namespace wintool
