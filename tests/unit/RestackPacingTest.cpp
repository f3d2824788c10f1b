// Putting the always-on-top window back above a window that covered it, at
// the window's own look interval: at once for a game that took the top once,
// ever more seldom against a program that keeps taking it back, at once again
// after a calm spell. The rhythms below are the other program's, in
// milliseconds of its own, not derived from the pacing's constants.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/RestackPacing.h"

namespace kv528::test {
namespace {

constexpr std::int64_t kLook_ms = RestackPacing::kLookInterval_ms;

// Another program that takes the top back `retake_ms` after each restack of
// ours (0: before the next look); the window's place is looked at every look
// interval for `length_ms`. Returns the times of our restacks.
std::vector<std::int64_t> contest(RestackPacing& pacing, std::int64_t retake_ms, std::int64_t from_ms,
                                  std::int64_t length_ms) {
    std::vector<std::int64_t> restacks;
    std::int64_t coveredFrom_ms = from_ms;
    for (std::int64_t t = from_ms; t < from_ms + length_ms; t += kLook_ms) {
        if (t >= coveredFrom_ms && pacing.shouldRestack(t)) {
            restacks.push_back(t);
            coveredFrom_ms = t + retake_ms;
        }
    }
    return restacks;
}

std::vector<std::int64_t> gapsOf(const std::vector<std::int64_t>& restacks) {
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < restacks.size(); ++i) {
        gaps.push_back(restacks[i] - restacks[i - 1]);
    }
    return gaps;
}

TEST(RestackPacing, TheFirstCoverIsAnsweredAtOnce) {
    RestackPacing pacing;
    EXPECT_TRUE(pacing.shouldRestack(123456));
}

TEST(RestackPacing, AGameThatTakesTheTopNowAndThenIsAnsweredAtOnceEachTime) {
    RestackPacing pacing;
    // A fullscreen game taking the top at start, after a display change and
    // after each restore, many seconds apart.
    for (const std::int64_t t : {1000, 21000, 45000, 90000}) {
        EXPECT_TRUE(pacing.shouldRestack(t)) << t;
    }
}

// Over a minute against another always-on-top tool: the restacks come ever
// further apart, up to eight seconds, and a handful of them, not one a look.
TEST(RestackPacing, AProgramThatKeepsTakingTheTopBackIsAnsweredEverMoreSeldom) {
    for (const std::int64_t retake_ms : {0, 1000, 1500, 2000}) {
        SCOPED_TRACE(retake_ms);
        RestackPacing pacing;
        const auto restacks = contest(pacing, retake_ms, 0, 60000);
        const auto gaps = gapsOf(restacks);
        ASSERT_GE(gaps.size(), 3u);
        for (std::size_t i = 1; i < gaps.size(); ++i) {
            EXPECT_GE(gaps[i], gaps[i - 1]) << "gap " << i;
        }
        EXPECT_EQ(gaps.back(), 8000);
        EXPECT_LE(restacks.size(), 15u);
    }
}

TEST(RestackPacing, AfterACalmSpellTheNextCoversAreAnsweredAtOnceAgain) {
    RestackPacing pacing;
    const auto restacks = contest(pacing, 0, 0, 60000);
    ASSERT_EQ(gapsOf(restacks).back(), 8000);
    // Seventy seconds on top, then a game takes the top and takes it again
    // at once: both answered at the first look.
    const std::int64_t later = restacks.back() + 70000;
    EXPECT_TRUE(pacing.shouldRestack(later));
    EXPECT_TRUE(pacing.shouldRestack(later + kLook_ms));
}

}  // namespace
}  // namespace kv528::test
