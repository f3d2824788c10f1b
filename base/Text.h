#pragma once
// A text for the user that is put into words only when it is shown, in the
// language of the one who reads it: a text of the program's table with what
// it names, or words taken as they are (a path, a number, a library's or the
// system's own reason).

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramTexts.h"

namespace kv528 {

class Text {
public:
    Text(TextId id, std::vector<Text> parts = {}) : id_(id), parts_(std::move(parts)) {}

    static Text verbatim(std::string utf8) {
        Text text(TextId::Count);
        text.words_ = std::move(utf8);
        return text;
    }
    template <std::integral Number>
    static Text number(Number value) {
        return verbatim(std::to_string(value));
    }

    // UTF-8.
    std::string in(Language language) const {
        if (id_ == TextId::Count) {
            return words_;
        }
        const std::string_view pattern = programText(id_, language);
        std::string said;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                                     pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
            if (!placeholder) {
                said.push_back(pattern[i]);
                continue;
            }
            const auto part = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (part < parts_.size()) {
                said += parts_[part].in(language);
            }
            i += 2;
        }
        return said;
    }

private:
    TextId id_;  // Count: words taken as they are
    std::string words_;
    std::vector<Text> parts_;
};

}  // namespace kv528
