#include "platform/fake/FakeCodePage.h"

#include "base/PathFailures.h"

namespace kv528 {

void FakeCodePage::useCodePage936() {
    leadBytes.clear();
    for (int byte = 0x81; byte <= 0xFE; ++byte) {
        leadBytes.insert(static_cast<unsigned char>(byte));
    }
}

std::u16string FakeCodePage::ansiToWide(const std::string& ansi) {
    std::u16string wide;
    for (const char c : ansi) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string FakeCodePage::wideToAnsi(const std::u16string& wide) {
    std::string ansi;
    for (const char16_t c : wide) {
        if (c > 0xFF) {
            throw pathOutsideCodePage(wide);
        }
        ansi.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return ansi;
}

}  // namespace kv528
