// What the stack guard may be made of: RDRAND's answers that are not random
// are asked again and then done without, and the stored guard keeps its
// zero byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/StackGuardSeed.h"

namespace kv528::test {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

struct Answer {
    bool ready;
    std::uint64_t value;
};

struct RdrandCase {
    const char* name;
    std::vector<Answer> answers;  // the last one repeats
    std::optional<std::uint64_t> taken;
    int asked;
};

TEST(StackGuardSeed, RdrandIsAskedAgainUntilItGivesARandomValue) {
    const Answer random{true, 0x1234'5678'9abc'def0};
    const Answer notReady{false, 0};
    const std::vector<RdrandCase> cases = {
        {"random at once", {random}, random.value, 1},
        {"not ready, then random", {notReady, notReady, random}, random.value, 3},
        {"all ones, then random", {{true, kAllOnes}, random}, random.value, 2},
        {"all zeros, then random", {{true, 0}, {true, 0}, random}, random.value, 3},
        {"random on the last try",
         {{true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          {true, kAllOnes},
          random},
         random.value,
         10},
        {"never ready", {notReady}, std::nullopt, kHardwareRandomTries},
        {"always all ones", {{true, kAllOnes}}, std::nullopt, kHardwareRandomTries},
        {"always all zeros", {{true, 0}}, std::nullopt, kHardwareRandomTries},
        // A value that is not ready is no answer, whatever it holds.
        {"a value that was not ready", {{false, random.value}}, std::nullopt, kHardwareRandomTries},
        {"one bit set and one clear", {{true, 1}}, std::uint64_t{1}, 1},
        {"all but one bit", {{true, kAllOnes - 1}}, kAllOnes - 1, 1},
    };
    for (const RdrandCase& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const auto taken = takeHardwareRandom([&](std::uint64_t& value) {
            const Answer& answer = c.answers[std::min<std::size_t>(asked, c.answers.size() - 1)];
            ++asked;
            value = answer.value;
            return answer.ready;
        });
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(StackGuardSeed, TheStoredGuardHasAZeroFirstByteAndIsNeverZero) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0x1122'3344'5566'7788, 0x1122'3344'5566'7700},
        {kAllOnes, kAllOnes - 0xFF},
        {0x100, 0x100},
        // Nothing left once the byte is cleared: the fixed guard, itself with its zero byte.
        {0, kUnseededStackGuard},
        {0xFF, kUnseededStackGuard},
    };
    for (const auto& [mixed, stored] : cases) {
        EXPECT_EQ(storedStackGuard(mixed), stored) << std::hex << mixed;
    }
    EXPECT_EQ(kUnseededStackGuard & 0xFF, 0u);
}

}  // namespace
}  // namespace kv528::test
