// Which texts a display language gets: the Chinese ones for every Chinese
// display language, Traditional as well as Simplified; English for the rest.

#include <gtest/gtest.h>

#include "platform/DisplayLanguage.h"

namespace kv528::test {
namespace {

TEST(DisplayLanguage, EveryChineseDisplayLanguageGetsTheChineseTexts) {
    struct Case {
        const char* localeName;
        Language texts;
    };
    constexpr Language zh = Language::SimplifiedChinese;
    constexpr Language en = Language::English;
    const Case cases[] = {
        {"zh-CN", zh},      {"zh-SG", zh},   {"zh-TW", zh}, {"zh-HK", zh},  {"zh-MO", zh},
        {"zh-Hant-TW", zh}, {"zh-Hans", zh}, {"zh", zh},    {"ZH-tw", zh},  {"zh_TW", zh},
        {"en-US", en},      {"en-GB", en},   {"ja-JP", en}, {"ko-KR", en},  {"za-CN", en},
        {"zu-ZA", en},      {"", en},        {"z", en},     {"zha-CN", en},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textLanguageFor(c.localeName), c.texts) << c.localeName;
    }
}

}  // namespace
}  // namespace kv528::test
