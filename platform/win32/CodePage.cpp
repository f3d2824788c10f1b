#include "platform/win32/CodePage.h"

#include "platform/win32/WinApi.h"

#include <algorithm>
#include <limits>

#include "base/Failure.h"
#include "base/PathFailures.h"

namespace kv528::win32 {
namespace {

int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Failure(Text(TextId::TextTooLong));
    }
    return static_cast<int>(size);
}

std::wstring toWide(UINT codePage, const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length = checkedLength(text.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string fromWide(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = checkedLength(wide.size());
    const int needed = ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

// Without best-fit substitutes, which would turn "Ł" into "L" or a
// fullwidth "＼" into a separator, and with a check that every character came
// back as it was: what does not is no path of the program.
std::string exactIn(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const bool utf8 = codePage == CP_UTF8;  // takes neither the flag nor a default character
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = checkedLength(wide.size());
    const int needed =
        ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(needed, 0)), '\0');
    BOOL usedDefault = FALSE;
    if (needed <= 0 ||
        ::WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, nullptr,
                              utf8 ? nullptr : &usedDefault) != needed ||
        usedDefault || toWide(codePage, text) != wide) {
        throw pathOutsideCodePage(std::u16string(wide.begin(), wide.end()));
    }
    return text;
}

}  // namespace

std::wstring utf8ToWide(const std::string& utf8) { return toWide(CP_UTF8, utf8); }
std::string wideToUtf8(const std::wstring& wide) { return fromWide(CP_UTF8, wide); }
std::wstring ansiToWide(const std::string& ansi) { return toWide(CP_ACP, ansi); }
std::string wideToAnsi(const std::wstring& wide) { return exactIn(::GetACP(), wide); }
std::string wideToCodePage(unsigned codePage, const std::wstring& wide) { return exactIn(codePage, wide); }
std::string ansiToUtf8(const std::string& ansi) { return wideToUtf8(ansiToWide(ansi)); }

std::u16string Win32CodePage::ansiToWide(const std::string& ansi) {
    const std::wstring wide = win32::ansiToWide(ansi);
    return {wide.begin(), wide.end()};
}

std::string Win32CodePage::wideToAnsi(const std::u16string& wide) {
    return win32::wideToAnsi(std::wstring(wide.begin(), wide.end()));
}

// UTF-8 has no lead bytes in this sense: every byte of a multi-byte
// character is 0x80 or above, so none can be taken for a "\". Said here,
// not left to how a system answers for a code page that is not double-byte.
bool Win32CodePage::isLeadByte(unsigned char byte) {
    return ::GetACP() != CP_UTF8 && ::IsDBCSLeadByte(byte) != FALSE;
}

}  // namespace kv528::win32
