#pragma once
// The failures of paths the program cannot use as they are: a path the
// system's ANSI code page cannot hold (which would otherwise silently become
// another path), and a folder the system could not name. Shared by the Win32
// and the test platforms, so both say the same.

#include <string>
#include <string_view>

#include "base/ProgramTexts.h"

#include "base/Failure.h"

namespace kv528 {

// UTF-8 text of UTF-16 text, for messages; an unpaired surrogate becomes
// U+FFFD.
inline std::string utf8Of(std::u16string_view wide) {
    std::string text;
    text.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (c >> 12)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (c >> 18)));
            text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

// The path "C:\t\Łódź" has characters that the system's code page cannot hold
inline Failure pathOutsideCodePage(std::u16string_view path) {
    return Failure(Text(TextId::PathOutsideCodePage, {Text::verbatim(utf8Of(path))}));
}

// The system could not name the folder: never a path on an empty folder,
// which would be one at the root of the current drive or in the current
// folder.
inline Failure folderNotKnown(TextId folder) { return Failure(Text(TextId::FolderNotNamed, {Text(folder)})); }

}  // namespace kv528
