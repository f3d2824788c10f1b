#pragma once
// Conversions between the system's ANSI code page, UTF-16 and UTF-8, and
// the code page as the program asks for it.

#include <string>

#include "platform/CodePage.h"

namespace kv528::win32 {

std::wstring utf8ToWide(const std::string& utf8);
std::string wideToUtf8(const std::wstring& wide);
std::wstring ansiToWide(const std::string& ansi);
// Exact: throws the path failure when a character has no form of its own in
// the ANSI code page (no best-fit substitute, no default character).
std::string wideToAnsi(const std::wstring& wide);
// The same into a code page named here rather than the system's (CP_UTF8,
// which a system may use as its ANSI code page).
std::string wideToCodePage(unsigned codePage, const std::wstring& wide);
std::string ansiToUtf8(const std::string& ansi);

class Win32CodePage final : public CodePage {
public:
    std::u16string ansiToWide(const std::string& ansi) override;
    std::string wideToAnsi(const std::u16string& wide) override;
    bool isLeadByte(unsigned char byte) override;
};

}  // namespace kv528::win32
