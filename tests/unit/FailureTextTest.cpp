#include <gtest/gtest.h>

#include <utility>

#include "ui/FailureText.h"

namespace kv528::test {
namespace {

TEST(FailureText, FullStopOnlyAfterCharactersSortingAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Not enough timers available", "Not enough timers available."},
        {"Unable to write to C:\\x\\Config.ini", "Unable to write to C:\\x\\Config.ini."},
        {"Code 42", "Code 42."},
        {"kv528.dll文件不存在!", "kv528.dll文件不存在!"},
        {"Done.", "Done."},
        {"(bad)", "(bad)"},
        {"中文", "中文."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(failureText(message), shown) << message;
    }
}

}  // namespace
}  // namespace kv528::test
