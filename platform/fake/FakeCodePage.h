#pragma once
// The fake's code page, in one of three models:
// - single-byte (the default, standing for 1252): bytes map one to one to
//   the characters U+0000 to U+00FF, so any ANSI text survives a round trip;
//   a wide character above U+00FF has no byte and does not convert;
// - double-byte (standing for 936): the same conversions, with the lead
//   bytes of 936, so that a trail byte may be the byte of "\";
// - UTF-8 (65001, a program that declares it in its manifest on a system
//   that honours that): every character converts; no byte is a lead byte,
//   as the system says of UTF-8, and no byte of a multi-byte character is
//   below 0x80, so none is a "\".

#include <set>

#include "platform/CodePage.h"

namespace kv528 {

class FakeCodePage final : public CodePage {
public:
    std::set<unsigned char> leadBytes;  // empty: a single-byte code page
    // The lead bytes of code page 936.
    void useCodePage936();
    // Code page 65001.
    void useUtf8();
    bool utf8() const { return utf8_; }

    std::u16string ansiToWide(const std::string& ansi) override;
    std::string wideToAnsi(const std::u16string& wide) override;
    bool isLeadByte(unsigned char byte) override { return leadBytes.count(byte) != 0; }

private:
    bool utf8_ = false;
};

}  // namespace kv528
