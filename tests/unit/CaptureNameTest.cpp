#include <gtest/gtest.h>

#include "capture/CaptureName.h"

namespace kv528::test {
namespace {

struct NameCase {
    LocalDateTime when;
    const char* expected;
};

TEST(CaptureName, StampIsDateThenTimeOnTheTwentyFourHourClockZeroFilled) {
    const NameCase cases[] = {
        {{{2024, 1, 31}, {23, 59, 59}}, "kv528_20240131235959.jpg"},
        {{{2024, 2, 1}, {15, 7, 9}}, "kv528_20240201150709.jpg"},
        {{{2024, 2, 1}, {0, 0, 0}}, "kv528_20240201000000.jpg"},
        {{{999, 12, 5}, {3, 4, 5}}, "kv528_09991205030405.jpg"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(captureFileName(c.when), c.expected);
    }
}

}  // namespace
}  // namespace kv528::test
