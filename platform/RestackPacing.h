#pragma once
// When to put the always-on-top window back on top after another window was
// found above it over its place. A game that makes itself topmost once is
// answered at once; a program that takes the top back every time (another
// always-on-top tool) is answered ever more seldom, so the two never flicker
// over each other.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kv528 {

class RestackPacing {
public:
    // How often the window's place is looked at while it is shown: each look
    // wakes the program and asks the system about a few windows (under Wine
    // about 0.3 ms of the program's CPU a look), so twice a second.
    static constexpr std::int64_t kLookInterval_ms = 500;
    // No two restacks come closer than this.
    static constexpr std::int64_t kShortestGap_ms = 250;
    // Against a program that takes the top back at once the gap doubles up to this.
    static constexpr std::int64_t kLongestGap_ms = 8000;
    // Covered again within this time after the gap allowed it: the other
    // program is taking the top back, not a one-off.
    static constexpr std::int64_t kContestWindow_ms = 2000;

    // A look comes a timer tick after the last one, give or take the
    // system's timer resolution: with a shortest gap of half a look, every
    // look may restack while nothing contests the top.
    static_assert(kShortestGap_ms <= kLookInterval_ms / 2);
    // Another program that takes the top back before the next look is seen
    // at that look: the contest must span more than one look to be seen.
    static_assert(kContestWindow_ms > kLookInterval_ms);

    // The window was found covered at `now_ms`: whether to restack it now.
    bool shouldRestack(std::int64_t now_ms) {
        if (!last_ms_) {
            last_ms_ = now_ms;
            return true;
        }
        const std::int64_t since_ms = now_ms - *last_ms_;
        if (since_ms < gap_ms_) {
            return false;
        }
        gap_ms_ =
            since_ms < gap_ms_ + kContestWindow_ms ? std::min(gap_ms_ * 2, kLongestGap_ms) : kShortestGap_ms;
        last_ms_ = now_ms;
        return true;
    }

private:
    std::optional<std::int64_t> last_ms_;
    std::int64_t gap_ms_ = kShortestGap_ms;
};

}  // namespace kv528
