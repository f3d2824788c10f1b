#pragma once
// One program at a time in a user session: a claim held in the session's own
// namespace for as long as the program runs, and the way a second start asks
// the program that holds it to come forward. Another user's session has a
// namespace of its own, and so a program of its own.

#include <string>

namespace kv528 {

class SessionInstance {
public:
    virtual ~SessionInstance() = default;

    // Claims the session's one program, before anything is made or written.
    // False when another program of this session holds the claim; when the
    // system cannot tell, the program runs. Held until the process ends;
    // asking again after a claim succeeded is true.
    virtual bool claimSessionInstance() = 0;
    // Asks the program that holds the claim to bring its main window (the one
    // with this title) forward, and lets it take the foreground. The request
    // is posted: the running program handles it as WindowEvents::comeForward.
    // False when no such window was found.
    virtual bool askRunningInstanceForward(const std::string& titleUtf8) = 0;
};

}  // namespace kv528
