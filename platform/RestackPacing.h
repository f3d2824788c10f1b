#pragma once
// When to put the always-on-top window back on top after another window was
// found above it over its place. A game that makes itself topmost once is
// answered at once; a program that takes the top back, at once or on a
// rhythm of its own (another always-on-top tool), is answered ever more
// seldom, so the two never flicker over each other; only once the window has
// stayed on top for a long spell is the next cover answered quickly again.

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
    // Against a program that keeps taking the top the gap doubles up to this.
    static constexpr std::int64_t kLongestGap_ms = 8000;
    // On top this long, never covered: whatever covers the window next is
    // answered at the shortest gap again. Any shorter covering rhythm, even
    // one slower than the gaps (a program that takes the top back every few
    // seconds), keeps the gap growing and then long.
    static constexpr std::int64_t kCalmSpell_ms = 60000;

    // A look comes a timer tick after the last one, give or take the
    // system's timer resolution: with a shortest gap of half a look, every
    // look may restack while nothing contests the top.
    static_assert(kShortestGap_ms <= kLookInterval_ms / 2);
    // A program that takes the top back as soon as the longest gap allows
    // must not look calm.
    static_assert(kCalmSpell_ms > kLongestGap_ms + kLookInterval_ms);

    // The window was found covered at `now_ms`: whether to restack it now.
    bool shouldRestack(std::int64_t now_ms) {
        const bool calm = !lastCovered_ms_ || now_ms - *lastCovered_ms_ >= kCalmSpell_ms;
        lastCovered_ms_ = now_ms;
        if (calm) {
            gap_ms_ = kShortestGap_ms;
        } else if (now_ms - lastRestack_ms_ < gap_ms_) {
            return false;
        } else {
            gap_ms_ = std::min(gap_ms_ * 2, kLongestGap_ms);
        }
        lastRestack_ms_ = now_ms;
        return true;
    }

private:
    std::optional<std::int64_t> lastCovered_ms_;
    std::int64_t lastRestack_ms_ = 0;
    std::int64_t gap_ms_ = kShortestGap_ms;
};

}  // namespace kv528
