#pragma once
// The program's one start-up sequence, used by main, the unit tests, the
// benchmarks and the leak check alike: COM, the application title, the main
// window built from its description, its creation sequence, and the panel
// shown centred on the screen.

#include <memory>

#include "capture/ProgramState.h"
#include "ui/Umain.h"

namespace kv528 {

struct Platform;

// The program-wide variables are the caller's, made before the window and
// released after it. Null when another program of this user session runs:
// that one was asked to come forward, and nothing was made. Throws Failure
// (`TextId::SessionNameHeld`) when the session's name is held but no kv528 window
// came forward; nothing was made then either.
std::unique_ptr<TfrmMain> startProgram(const Platform& platform, ProgramState& state);

// The exit code when the main window cannot be made.
inline constexpr int kNoWindowExitCode = 1;

// From start to exit: start-up, the message loop, shutdown. Returns the
// process exit code: 0 (also for a second start in the session, which makes
// nothing), or kNoWindowExitCode after the default failure box
// when the main window could not be made or the session's name is held by
// a program that does not come forward.
int runApplication(const Platform& platform);

}  // namespace kv528
