// The fake platform's side of one program per user session.

#include "platform/fake/FakePlatform.h"

namespace kv528 {

FakePlatform::~FakePlatform() {
    // The process ends: the system drops the claim with it.
    if (session && session->claimHolder == this) {
        session->claimHolder = nullptr;
    }
}

bool FakePlatform::claimSessionInstance() {
    log.push_back("ClaimSessionInstance");
    if (session->claimHolder != nullptr && session->claimHolder != this) {
        return false;
    }
    session->claimHolder = this;
    return true;
}

bool FakePlatform::askRunningInstanceForward(const std::string& titleUtf8) {
    log.push_back("AskRunningInstanceForward " + titleUtf8);
    FakePlatform* running = session->claimHolder;
    if (running == nullptr || running == this || running->events == nullptr || running->windowDestroyed ||
        running->title != titleUtf8) {
        return false;
    }
    // Handled by the running program's window, as its message loop would.
    running->log.push_back("ComeForward");
    running->events->comeForward();
    return true;
}

void FakePlatform::bringWindowForward() {
    log.push_back("BringWindowForward");
    minimized = false;
    ++broughtForward;
}

}  // namespace kv528
