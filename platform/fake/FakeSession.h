#pragma once
// A user session for fake platforms: two platforms that share one are two
// starts by the same user, and see each other's program; a platform with a
// session of its own is another user's.

namespace kv528 {

class FakePlatform;

struct FakeSession {
    // The platform whose program holds the session's claim, if any.
    FakePlatform* claimHolder = nullptr;
};

}  // namespace kv528
