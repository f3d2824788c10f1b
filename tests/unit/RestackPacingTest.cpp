// Putting the always-on-top window back above a window that covered it: at
// once for a game that took the top once, ever more seldom against a
// program that keeps taking it back, at once again after a calm spell.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/RestackPacing.h"

namespace kv528::test {
namespace {

// The times (ms) at which a window that is covered all the time, checked
// every `check_ms`, is put back on top within `length_ms`.
std::vector<std::int64_t> restacksWhileCovered(RestackPacing& pacing, std::int64_t from_ms,
                                               std::int64_t length_ms, std::int64_t check_ms) {
    std::vector<std::int64_t> restacks;
    for (std::int64_t t = from_ms; t < from_ms + length_ms; t += check_ms) {
        if (pacing.shouldRestack(t)) {
            restacks.push_back(t);
        }
    }
    return restacks;
}

TEST(RestackPacing, TheFirstCoverIsAnsweredAtOnce) {
    RestackPacing pacing;
    EXPECT_TRUE(pacing.shouldRestack(123456));
}

TEST(RestackPacing, AGameThatTakesTheTopNowAndThenIsAnsweredAtOnceEachTime) {
    RestackPacing pacing;
    // A fullscreen game taking the top at start, after a display change and
    // after each restore, seconds apart.
    for (const std::int64_t t : {1000, 9000, 15000, 40000}) {
        EXPECT_TRUE(pacing.shouldRestack(t)) << t;
    }
}

TEST(RestackPacing, AProgramThatTakesTheTopBackAtOnceIsAnsweredEverMoreSeldom) {
    RestackPacing pacing;
    const auto restacks = restacksWhileCovered(pacing, 0, 60000, 250);
    ASSERT_GE(restacks.size(), 5u);
    // Never two within the shortest gap; gaps grow, then stay at the longest.
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < restacks.size(); ++i) {
        gaps.push_back(restacks[i] - restacks[i - 1]);
    }
    EXPECT_EQ(gaps.front(), RestackPacing::kShortestGap_ms);
    for (std::size_t i = 1; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], gaps[i - 1]) << "gap " << i;
    }
    EXPECT_EQ(gaps.back(), RestackPacing::kLongestGap_ms);
    // Over a minute of contest, a handful of restacks, not hundreds.
    EXPECT_LE(restacks.size(), 15u);
}

TEST(RestackPacing, AfterACalmSpellTheNextCoverIsAnsweredAtOnceAgain) {
    RestackPacing pacing;
    const auto contest = restacksWhileCovered(pacing, 0, 30000, 250);
    const std::int64_t last = contest.back();
    // Nothing covered the window for a while: back to the quick answer.
    const std::int64_t later = last + RestackPacing::kLongestGap_ms + RestackPacing::kContestWindow_ms + 1000;
    EXPECT_TRUE(pacing.shouldRestack(later));
    EXPECT_FALSE(pacing.shouldRestack(later + RestackPacing::kShortestGap_ms - 1));
    EXPECT_TRUE(pacing.shouldRestack(later + RestackPacing::kShortestGap_ms));
}

}  // namespace
}  // namespace kv528::test
