#pragma once
// A failure the user may see. what() is its English text; the boxes show it
// in the user's language (textIn). A failure made of a plain message (a
// library's own words) says the same in every language.

#include <memory>
#include <stdexcept>
#include <string>

#include "base/Text.h"

namespace kv528 {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message)
        : std::runtime_error(message), text_(std::make_shared<const Text>(Text::verbatim(message))) {}
    explicit Failure(Text text)
        : std::runtime_error(text.in(Language::English)),
          text_(std::make_shared<const Text>(std::move(text))) {}

    const Text& text() const noexcept { return *text_; }
    std::string textIn(Language language) const { return text_->in(language); }

private:
    // Shared, so that copying the failure (as throwing may) cannot throw.
    std::shared_ptr<const Text> text_;
};

// What any exception says in the given language: a Failure in its words, any
// other in its own message.
inline std::string messageIn(const std::exception& failure, Language language) {
    if (const auto* own = dynamic_cast<const Failure*>(&failure)) {
        return own->textIn(language);
    }
    return failure.what();
}

}  // namespace kv528
