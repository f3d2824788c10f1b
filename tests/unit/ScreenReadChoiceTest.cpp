// The choice of the screen's read, capture by capture: Desktop Duplication
// while it answers, the screen copy where it is not to be had, made again
// after access was lost no more often than the gap allows, and no capture of
// a desktop nobody may read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScreenReadChoice.h"

namespace kv528::test {
namespace {

using Attempt = ScreenReadAttempt;
using Result = DuplicationResult;
using Served = ScreenReadServed;

constexpr std::int64_t kGap = ScreenReadChoice::kRemakeGap_ms;

// One capture at `at_ms` (or a stop of capture): what it tries, what the
// duplication answers when it is asked, what serves, and what is held after.
struct Step {
    std::int64_t at_ms;
    Attempt attempt;
    Result result;  // the duplication's answer; not asked when the attempt is the screen copy
    Served served;
    bool holds;         // a duplication is held afterwards
    bool mayDuplicate;  // duplication may still be asked for in this run
    bool stop = false;  // capture switched off instead of a capture
};

constexpr Step stopAt(std::int64_t at_ms, bool mayDuplicate = true) {
    return Step{at_ms, Attempt::ScreenCopy, Result::Frame, Served::Nothing, false, mayDuplicate, true};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"not to be had (as under Wine): the copy serves for the rest of the run, duplication is never asked "
     "again",
     {{1000, Attempt::MakeDuplication, Result::Unavailable, Served::ScreenCopy, false, false},
      {2000, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, false},
      {2000 + 10 * kGap, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, false},
      stopAt(90000, false),
      {91000, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, false}}},
    {"a frame, then nothing new twice: the kept copy of the frame serves each time",
     {{1000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      {2000, Attempt::Duplication, Result::NoNewFrame, Served::Duplication, true, true},
      {3000, Attempt::Duplication, Result::NoNewFrame, Served::Duplication, true, true},
      {4000, Attempt::Duplication, Result::Frame, Served::Duplication, true, true}}},
    {"no frame yet right after it was made: the copy serves, the duplication is kept",
     {{1000, Attempt::MakeDuplication, Result::NoFrameYet, Served::ScreenCopy, true, true},
      {2000, Attempt::Duplication, Result::Frame, Served::Duplication, true, true}}},
    {"access lost: the copy serves until the gap has passed, then the duplication is made again",
     {{1000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      {2000, Attempt::Duplication, Result::AccessLost, Served::ScreenCopy, false, true},
      {3000, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, true},
      {2000 + kGap - 1, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, true},
      {2000 + kGap, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      {3000 + kGap, Attempt::Duplication, Result::NoNewFrame, Served::Duplication, true, true}}},
    {"access lost again at each remake: made again no more often than once a gap",
     {{1000, Attempt::MakeDuplication, Result::AccessLost, Served::ScreenCopy, false, true},
      {2000, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, true},
      {1000 + kGap, Attempt::MakeDuplication, Result::AccessLost, Served::ScreenCopy, false, true},
      {2000 + kGap, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, true},
      {1000 + 2 * kGap, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true}}},
    {"access denied (the secure desktop): no capture that second, the copy in between, duplication again "
     "after",
     {{1000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      {2000, Attempt::Duplication, Result::AccessDenied, Served::Nothing, false, true},
      {3000, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, true},
      {2000 + kGap, Attempt::MakeDuplication, Result::AccessDenied, Served::Nothing, false, true},
      {2000 + 2 * kGap, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true}}},
    {"a surface not the screen's size or format: the copy for the rest of the run",
     {{1000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      {2000, Attempt::Duplication, Result::Unavailable, Served::ScreenCopy, false, false},
      {2000 + 5 * kGap, Attempt::ScreenCopy, Result::Frame, Served::ScreenCopy, false, false}}},
    {"a stop lets the duplication go and the next capture makes it again, also within the gap after a loss",
     {{1000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true},
      stopAt(1500),
      {60000, Attempt::MakeDuplication, Result::AccessLost, Served::ScreenCopy, false, true},
      stopAt(60500),
      {61000, Attempt::MakeDuplication, Result::Frame, Served::Duplication, true, true}}},
};

TEST(ScreenReadChoice, EachCaptureTakesTheReadItsOutcomesLeave) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScreenReadChoice choice;
        EXPECT_TRUE(choice.mayDuplicate());
        EXPECT_FALSE(choice.holdsDuplication());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.at_ms) + " ms");
            if (step.stop) {
                choice.captureStopped();
            } else {
                const Attempt attempt = choice.attempt(step.at_ms);
                ASSERT_EQ(attempt, step.attempt);
                const Served served = attempt == Attempt::ScreenCopy
                                          ? Served::ScreenCopy
                                          : choice.answered(step.result, step.at_ms);
                EXPECT_EQ(served, step.served);
            }
            EXPECT_EQ(choice.holdsDuplication(), step.holds);
            EXPECT_EQ(choice.mayDuplicate(), step.mayDuplicate);
        }
    }
}

}  // namespace
}  // namespace kv528::test
