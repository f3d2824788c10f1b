#pragma once
// What one look at the always-on-top window's place decides. Covered by
// another program's topmost window, the window goes back on top when the
// pacing allows (RestackPacing.h) — except above a game in exclusive
// fullscreen: no window shows over such a game, and one pushed above it can
// knock it out of exclusive mode or minimise it, again each time the player
// restores it. While the system says such a game runs, the window stays
// where it is; once the game has left that state, the next look answers as
// before, with the pacing as it was.

#include <cstdint>

#include "platform/RestackPacing.h"

namespace kv528 {

class TopmostKeeping {
public:
    // A look at `now_ms`: `covered` is what the system said of the window's
    // place; `exclusiveGame()` asks the system whether a game runs in
    // exclusive fullscreen, and is asked only of a covered window. Whether
    // to put the window back on top now.
    template <typename AskExclusiveGame>
    bool shouldRestack(bool covered, AskExclusiveGame exclusiveGame, std::int64_t now_ms) {
        if (!covered || exclusiveGame()) {
            return false;
        }
        return pacing_.shouldRestack(now_ms);
    }

private:
    RestackPacing pacing_;
};

}  // namespace kv528
