#pragma once
// Which read of the screen serves a capture: Desktop Duplication, which
// sees what the player sees (exclusive fullscreen games included) for a copy
// to memory of a few milliseconds, or the screen copy (GetDC + BitBlt),
// which every system has. The duplication's answer of each capture decides
// the next: where the system will not duplicate the screen the copy serves
// for the rest of the run; where access was lost (a desktop switch, a mode
// change, a game going in or out of fullscreen) the copy serves until the
// duplication is made again, which is tried at most once every few seconds.
// Never a wrong picture: a duplication that has nothing to show hands the
// capture to the copy, and a screen that nobody may read (the secure
// desktop) gives no capture at all.

#include <cstdint>

namespace kv528 {

// What asking the duplication gave, in making it or in reading a frame.
enum class DuplicationResult {
    Frame,         // a new frame, copied out
    NoNewFrame,    // the screen did not change: the kept copy of the last frame is the screen
    NoFrameYet,    // nothing copied since it was made: there is no picture to give
    Unavailable,   // not on this system: not implemented, unsupported, no output or device, a surface not the
                   // screen's
    AccessLost,    // the duplication is gone (desktop switch, mode change, fullscreen switch)
    AccessDenied,  // the desktop cannot be read now (the secure desktop: lock screen, UAC, Ctrl+Alt+Del)
};

// What a capture does first.
enum class ScreenReadAttempt {
    Duplication,      // read the duplication held
    MakeDuplication,  // make the duplication, then read it
    ScreenCopy,       // the screen copy alone
};

// What serves the capture once the duplication has answered.
enum class ScreenReadServed {
    Duplication,  // its pixels are in the capture
    ScreenCopy,   // the screen copy is to be made
    Nothing,      // no capture this time
};

class ScreenReadChoice {
public:
    // After access was lost or refused the duplication is made again no
    // sooner than this: a desktop switch or a mode change takes a moment to
    // settle, and making it costs more than a screen copy.
    static constexpr std::int64_t kRemakeGap_ms = 3000;

    ScreenReadAttempt attempt(std::int64_t now_ms) const {
        switch (state_) {
            case State::Held: return ScreenReadAttempt::Duplication;
            case State::NotMade: return ScreenReadAttempt::MakeDuplication;
            case State::Lost:
                return now_ms - lostAt_ms_ >= kRemakeGap_ms ? ScreenReadAttempt::MakeDuplication
                                                            : ScreenReadAttempt::ScreenCopy;
            case State::Never: break;
        }
        return ScreenReadAttempt::ScreenCopy;
    }

    // The duplication's answer to this capture's attempt.
    ScreenReadServed answered(DuplicationResult result, std::int64_t now_ms) {
        switch (result) {
            case DuplicationResult::Frame:
            case DuplicationResult::NoNewFrame: state_ = State::Held; return ScreenReadServed::Duplication;
            case DuplicationResult::NoFrameYet: state_ = State::Held; return ScreenReadServed::ScreenCopy;
            case DuplicationResult::Unavailable: state_ = State::Never; return ScreenReadServed::ScreenCopy;
            case DuplicationResult::AccessLost: lose(now_ms); return ScreenReadServed::ScreenCopy;
            case DuplicationResult::AccessDenied: lose(now_ms); return ScreenReadServed::Nothing;
        }
        return ScreenReadServed::ScreenCopy;
    }

    // Whether a duplication made is to be held now; when not, it goes.
    bool holdsDuplication() const { return state_ == State::Held; }
    // Whether duplication may still be asked for in this run: when not,
    // what it needs (its system libraries) can go as well.
    bool mayDuplicate() const { return state_ != State::Never; }

    // Capture is off (paused, a question open): the duplication goes while
    // nothing is captured, and the next capture makes it again.
    void captureStopped() {
        if (state_ == State::Held || state_ == State::Lost) {
            state_ = State::NotMade;
        }
    }

private:
    enum class State { NotMade, Held, Lost, Never };

    void lose(std::int64_t now_ms) {
        state_ = State::Lost;
        lostAt_ms_ = now_ms;
    }

    State state_ = State::NotMade;
    std::int64_t lostAt_ms_ = 0;
};

}  // namespace kv528
