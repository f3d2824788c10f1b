// Putting the always-on-top window back above a window that covered it, at
// the window's own look interval: at once for a game that took the top once,
// ever more seldom against a program that keeps taking it back, at once or
// on a rhythm of its own, at once again after a minute on top. The rhythms below are the other program's, in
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
// further apart, up to eight seconds, and a handful of them, not one a look;
// also when it takes the top back only seconds after each restack.
TEST(RestackPacing, AProgramThatKeepsTakingTheTopBackIsAnsweredEverMoreSeldom) {
    for (const std::int64_t retake_ms : {0, 1000, 1500, 2000, 2300, 3000, 5000}) {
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

TEST(RestackPacing, OnlyAfterAMinuteOnTopAreTheNextCoversAnsweredAtOnceAgain) {
    struct Case {
        std::int64_t onTop_ms;  // after a minute of contest, nothing covers the window this long
        bool quickAgain;        // a cover a look after the next one is answered at once too
    };
    const Case cases[] = {{10000, false}, {30000, false}, {70000, true}, {300000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onTop_ms);
        RestackPacing pacing;
        const auto restacks = contest(pacing, 0, 0, 60000);
        ASSERT_EQ(gapsOf(restacks).back(), 8000);
        // Then a game takes the top, and takes it again at once.
        const std::int64_t later = restacks.back() + c.onTop_ms;
        EXPECT_TRUE(pacing.shouldRestack(later));
        EXPECT_EQ(pacing.shouldRestack(later + kLook_ms), c.quickAgain);
    }
}

}  // namespace
}  // namespace kv528::test
