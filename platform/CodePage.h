#pragma once
// The system's ANSI code page: conversions to and from UTF-16, and its lead
// bytes (a byte after a lead byte is the second half of one character).

#include <string>

namespace kv528 {

class CodePage {
public:
    virtual ~CodePage() = default;
    virtual std::u16string ansiToWide(const std::string& ansi) = 0;
    // Exact, for paths: throws Failure (pathOutsideCodePage) when a character
    // has no form of its own in the code page, instead of a substitute that
    // would name another path.
    virtual std::string wideToAnsi(const std::u16string& wide) = 0;
    virtual bool isLeadByte(unsigned char byte) = 0;
};

}  // namespace kv528
