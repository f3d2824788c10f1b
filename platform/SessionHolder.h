#pragma once
// Whom a second start asks to come forward. The session's name and the
// process id published beside it can be made by any program of the user
// that comes first; the request, and with it the right to take the
// foreground, go only to a holder that is this program: the names made by
// this user, the holder running as this user, from this program's own file,
// with its main window. Anything else holding the name gets nothing, and the
// start says that the name is held.

namespace kv528 {

// What the system said about the name's holder; each is false where the
// system could not say.
struct SessionHolderFacts {
    bool published = false;         // a process id stands beside the name
    bool namesOwnedByUser = false;  // the name and the published id are owned by this user
    bool runsAsUser = false;        // the published process runs as this user
    bool runsThisFile = false;      // its image is this program's file
    bool hasWindow = false;         // it has a main window of the program's class and title
};

enum class SessionHolderStep {
    AskForward,  // post the request and hand on the foreground
    Wait,        // ask again in a moment: the holder may be starting
    GiveUp,      // no request: the start says that the name is held
};

// `timeLeft`: the moment a starting holder is given has not passed yet.
constexpr SessionHolderStep nextSessionHolderStep(const SessionHolderFacts& facts, bool timeLeft) {
    if (!facts.published) {
        // The holder publishes its id just after it takes the name.
        return timeLeft ? SessionHolderStep::Wait : SessionHolderStep::GiveUp;
    }
    if (!facts.namesOwnedByUser || !facts.runsAsUser || !facts.runsThisFile) {
        // Another program took the name: waiting changes nothing.
        return SessionHolderStep::GiveUp;
    }
    if (!facts.hasWindow) {
        return timeLeft ? SessionHolderStep::Wait : SessionHolderStep::GiveUp;
    }
    return SessionHolderStep::AskForward;
}

}  // namespace kv528
