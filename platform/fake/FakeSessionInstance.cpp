#include "platform/fake/FakeSessionInstance.h"

namespace kv528 {

FakeSessionInstance::~FakeSessionInstance() {
    if (userSession && userSession->claimHolder == this) {
        userSession->claimHolder = nullptr;
    }
}

bool FakeSessionInstance::claimSessionInstance() {
    log_.push_back("ClaimSessionInstance");
    if (userSession->nameHeldByAnotherProgram ||
        (userSession->claimHolder != nullptr && userSession->claimHolder != this)) {
        return false;
    }
    userSession->claimHolder = this;
    return true;
}

bool FakeSessionInstance::askRunningInstanceForward(const std::string& titleUtf8) {
    log_.push_back("AskRunningInstanceForward " + titleUtf8);
    FakeSessionInstance* running = userSession->claimHolder;
    if (running == nullptr || running == this || !running->window_.hearsEvents() ||
        running->window_.title != titleUtf8) {
        return false;
    }
    // Handled by the running program's window, as its message loop would.
    running->log_.push_back("ComeForward");
    running->window_.events->comeForward();
    return true;
}

}  // namespace kv528
