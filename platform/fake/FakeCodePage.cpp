#include "platform/fake/FakeCodePage.h"

#include "base/PathFailures.h"

namespace kv528 {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

void appendUtf16(std::u16string& wide, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        wide.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        wide.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        wide.push_back(static_cast<char16_t>(c));
    }
}

// As the system decodes UTF-8: a byte that starts no valid sequence (an
// overlong form, a surrogate, a cut-off sequence) becomes U+FFFD.
std::u16string decodeUtf8(const std::string& text) {
    std::u16string wide;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int trail = lead < 0x80    ? 0
                          : lead < 0xC2  ? -1
                          : lead < 0xE0  ? 1
                          : lead < 0xF0  ? 2
                          : lead <= 0xF4 ? 3
                                         : -1;
        if (trail < 0 || i + static_cast<std::size_t>(trail) >= text.size()) {
            wide.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t c = trail == 0 ? lead : lead & (0x3F >> trail);
        bool valid = true;
        for (int k = 1; k <= trail; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (byte & 0xC0) == 0x80;
            c = (c << 6) | (byte & 0x3F);
        }
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || c < smallest[trail] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            wide.push_back(kReplacement);
            ++i;
            continue;
        }
        appendUtf16(wide, c);
        i += static_cast<std::size_t>(trail) + 1;
    }
    return wide;
}

bool hasUnpairedSurrogate(const std::u16string& wide) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

void FakeCodePage::useCodePage936() {
    utf8_ = false;
    leadBytes.clear();
    for (int byte = 0x81; byte <= 0xFE; ++byte) {
        leadBytes.insert(static_cast<unsigned char>(byte));
    }
}

void FakeCodePage::useUtf8() {
    utf8_ = true;
    leadBytes.clear();
}

std::u16string FakeCodePage::ansiToWide(const std::string& ansi) {
    if (utf8_) {
        return decodeUtf8(ansi);
    }
    std::u16string wide;
    for (const char c : ansi) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string FakeCodePage::wideToAnsi(const std::u16string& wide) {
    if (utf8_) {
        // An unpaired surrogate has no UTF-8 form: the system would write
        // U+FFFD, which names another path.
        if (hasUnpairedSurrogate(wide)) {
            throw pathOutsideCodePage(wide);
        }
        return utf8Of(wide);
    }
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
