#pragma once
// The fake's code page: bytes map one to one to the characters U+0000 to
// U+00FF, so any ANSI text survives a round trip; a wide character above
// U+00FF has no byte and does not convert. Lead bytes are the test's to set.

#include <set>

#include "platform/CodePage.h"

namespace kv528 {

class FakeCodePage final : public CodePage {
public:
    std::set<unsigned char> leadBytes;  // empty: a single-byte code page
    // The lead bytes of code page 936.
    void useCodePage936();

    std::u16string ansiToWide(const std::string& ansi) override;
    std::string wideToAnsi(const std::u16string& wide) override;
    bool isLeadByte(unsigned char byte) override { return leadBytes.count(byte) != 0; }
};

}  // namespace kv528
