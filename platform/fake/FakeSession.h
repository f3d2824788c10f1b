#pragma once
// A user session for fake platforms: two fakes that share one are two starts
// by the same user, and see each other's program; a fake with a session of
// its own is another user's.

namespace kv528 {

class FakeSessionInstance;

struct FakeSession {
    // The program that holds the session's claim, if any.
    FakeSessionInstance* claimHolder = nullptr;
    // Another program (not kv528) holds the session's name, as an object of
    // whatever kind: no start claims it, and none finds a window to bring
    // forward.
    bool nameHeldByAnotherProgram = false;
};

}  // namespace kv528
