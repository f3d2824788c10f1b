#pragma once
// Which of the program's two languages suits the user's display language,
// given by its locale name ("zh-CN", "zh-Hant-TW", "en-US"). Any Chinese
// display language, Traditional (Taiwan, Hong Kong, Macao) as well as
// Simplified, reads Simplified Chinese better than English; the setup program
// chooses its pages alike. Every other language, and a name the system could
// not give, gets English.

#include <string_view>

#include "base/ProgramTexts.h"

namespace kv528 {

inline Language textLanguageFor(std::string_view localeName) {
    // The language subtag: what comes before the first '-' (or '_', as some
    // systems write it), in any case.
    const std::string_view language = localeName.substr(0, localeName.find_first_of("-_"));
    const bool chinese = language.size() == 2 && (language[0] == 'z' || language[0] == 'Z') &&
                         (language[1] == 'h' || language[1] == 'H');
    return chinese ? Language::SimplifiedChinese : Language::English;
}

}  // namespace kv528
