// One look at the always-on-top window's place: back on top when covered and
// the pacing allows, never above a game in exclusive fullscreen, and as
// before once that game has left the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/RestackPacing.h"
#include "platform/TopmostKeeping.h"

namespace kv528::test {
namespace {

constexpr std::int64_t kLook_ms = RestackPacing::kLookInterval_ms;

struct LookCase {
    bool covered;
    bool exclusiveGame;
    bool pacingAllows;
    bool restacked;
};

TEST(TopmostKeeping, ALookRestacksOnlyACoveredWindowOverNoExclusiveGameWhenThePacingAllows) {
    const LookCase cases[] = {
        // covered, exclusive game, pacing allows → restacked
        {false, false, false, false}, {false, false, true, false}, {false, true, false, false},
        {false, true, true, false},   {true, false, false, false}, {true, false, true, true},
        {true, true, false, false},   {true, true, true, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "covered " << c.covered << ", exclusive game " << c.exclusiveGame
                                        << ", pacing allows " << c.pacingAllows);
        TopmostKeeping keeping;
        const std::int64_t at_ms = 100000;
        if (!c.pacingAllows) {
            // Restacked a moment ago: the pacing's shortest gap has not passed.
            ASSERT_TRUE(keeping.shouldRestack(
                true, [] { return false; }, at_ms - 1));
        }
        int asked = 0;
        const bool restacked = keeping.shouldRestack(
            c.covered,
            [&] {
                ++asked;
                return c.exclusiveGame;
            },
            at_ms);
        EXPECT_EQ(restacked, c.restacked);
        // The system is asked about the game only for a covered window.
        EXPECT_EQ(asked, c.covered ? 1 : 0);
    }
}

// The window is covered at every look; `exclusiveFrom_ms` to `exclusiveTo_ms`
// the system says an exclusive game runs. The looks that restacked.
std::vector<std::int64_t> restacksOverAGame(TopmostKeeping& keeping, std::int64_t from_ms, std::int64_t to_ms,
                                            std::int64_t exclusiveFrom_ms, std::int64_t exclusiveTo_ms) {
    std::vector<std::int64_t> restacks;
    for (std::int64_t t = from_ms; t < to_ms; t += kLook_ms) {
        const bool exclusive = t >= exclusiveFrom_ms && t < exclusiveTo_ms;
        if (keeping.shouldRestack(
                true, [&] { return exclusive; }, t)) {
            restacks.push_back(t);
        }
    }
    return restacks;
}

TEST(TopmostKeeping, AnExclusiveGameIsLeftAloneAndTheFirstLookAfterItIsAnsweredAtOnce) {
    TopmostKeeping keeping;
    // A minute of an exclusive game from the first look, then the game in a
    // window of its own that still takes the top.
    const auto restacks = restacksOverAGame(keeping, 0, 62000, 0, 60000);
    ASSERT_FALSE(restacks.empty());
    EXPECT_EQ(restacks.front(), 60000) << "nothing pushed above the exclusive game, at once after it";
}

TEST(TopmostKeeping, ThePacingGoesOnAsItWasAfterAnExclusiveGame) {
    // Another always-on-top tool contests the top for 20 s, an exclusive game
    // runs for 10 s, then the tool contests again: the same restacks after
    // the game as with a pacing that never saw the game's 10 s.
    TopmostKeeping keeping;
    const auto withGame = restacksOverAGame(keeping, 0, 60000, 20000, 30000);
    TopmostKeeping calm;
    auto without = restacksOverAGame(calm, 0, 20000, -1, -1);
    for (const std::int64_t t : restacksOverAGame(calm, 30000, 60000, -1, -1)) {
        without.push_back(t);
    }
    EXPECT_EQ(withGame, without);
    for (const std::int64_t t : withGame) {
        EXPECT_FALSE(t >= 20000 && t < 30000) << "restacked over the exclusive game at " << t;
    }
}

}  // namespace
}  // namespace kv528::test
