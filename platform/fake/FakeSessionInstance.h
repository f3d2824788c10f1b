#pragma once
// The fake's one program per user session: the claim held in a FakeSession
// that fakes of the same user share, and a second start's request handed to
// the running program's window as its message loop would.

#include <memory>

#include "platform/SessionInstance.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/FakeSession.h"
#include "platform/fake/FakeWindow.h"

namespace kv528 {

class FakeSessionInstance final : public SessionInstance {
public:
    FakeSessionInstance(FakeWindow& window, CallLog& log) : window_(window), log_(log) {}
    // The process ends: the system drops the claim with it.
    ~FakeSessionInstance() override;
    FakeSessionInstance(const FakeSessionInstance&) = delete;
    FakeSessionInstance& operator=(const FakeSessionInstance&) = delete;

    // Shared with another fake: the same user's session.
    std::shared_ptr<FakeSession> userSession = std::make_shared<FakeSession>();

    bool claimSessionInstance() override;
    bool askRunningInstanceForward(const std::string& titleUtf8) override;

private:
    FakeWindow& window_;
    CallLog& log_;
};

}  // namespace kv528
