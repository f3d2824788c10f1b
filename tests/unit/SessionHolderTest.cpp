// Whom a second start asks to come forward: only a holder of the session's
// name that is proven to be this program, and only once its window is there.

#include <gtest/gtest.h>

#include "platform/SessionHolder.h"

namespace kv528::test {
namespace {

using Step = SessionHolderStep;

struct HolderCase {
    const char* holder;
    SessionHolderFacts facts;
    Step withTimeLeft;
    Step atTheEnd;
};

// published, names owned by the user, runs as the user, runs this file, has the window
constexpr SessionHolderFacts kThisProgram{true, true, true, true, true};

const HolderCase kCases[] = {
    {"this program with its window", kThisProgram, Step::AskForward, Step::AskForward},
    {"this program still making its window", {true, true, true, true, false}, Step::Wait, Step::GiveUp},
    {"nobody published yet", {}, Step::Wait, Step::GiveUp},
    // A program of the user's that took the name first and published its own id.
    {"another program of the user", {true, true, true, false, true}, Step::GiveUp, Step::GiveUp},
    {"another program without a window", {true, true, true, false, false}, Step::GiveUp, Step::GiveUp},
    {"a process of another user", {true, true, false, true, true}, Step::GiveUp, Step::GiveUp},
    {"names another user made", {true, false, true, true, true}, Step::GiveUp, Step::GiveUp},
    // Nothing the system could not answer counts as proof.
    {"a holder the system says nothing of", {true, false, false, false, true}, Step::GiveUp, Step::GiveUp},
};

TEST(SessionHolder, OnlyThisProgramIsAskedForwardAndOnlyAStartingOneIsWaitedFor) {
    for (const HolderCase& c : kCases) {
        SCOPED_TRACE(c.holder);
        EXPECT_EQ(nextSessionHolderStep(c.facts, true), c.withTimeLeft);
        EXPECT_EQ(nextSessionHolderStep(c.facts, false), c.atTheEnd);
    }
}

}  // namespace
}  // namespace kv528::test
