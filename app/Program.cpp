#include "app/Program.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "base/Failure.h"
#include "platform/Platform.h"

namespace kv528 {

namespace {

// The session-end handler, registered for as long as what it clears exists.
class SessionEndHandler {
public:
    SessionEndHandler(WindowHost& host, std::function<void()> handler) : host_(host) {
        host_.setSessionEndHandler(std::move(handler));
    }
    ~SessionEndHandler() { host_.setSessionEndHandler(nullptr); }
    SessionEndHandler(const SessionEndHandler&) = delete;
    SessionEndHandler& operator=(const SessionEndHandler&) = delete;

private:
    WindowHost& host_;
};

}  // namespace

std::unique_ptr<TfrmMain> startProgram(const Platform& platform, ProgramState& state) {
    // First of all, before any window, folder, settings file or watermark
    // copy is made: a second start in this session only brings the running
    // program forward.
    if (!platform.session.claimSessionInstance()) {
        if (!platform.session.askRunningInstanceForward(kApplicationTitle)) {
            // Ending without a word would leave the user with nothing at all.
            throw Failure(Text(TextId::SessionNameHeld));
        }
        return nullptr;
    }
    platform.window.initialiseCom();
    platform.window.setApplicationTitle(kApplicationTitle);
    auto frmMain = std::make_unique<TfrmMain>(platform, state);
    frmMain->runFormCreate();
    frmMain->showCentred();
    return frmMain;
}

int runApplication(const Platform& platform) {
    std::optional<ProgramState> state(std::in_place, platform.codePage, platform.files, platform.library);
    std::unique_ptr<TfrmMain> frmMain;
    // The window with all it owns, then the program-wide strings.
    const auto shutDown = [&] {
        frmMain.reset();
        state.reset();
    };
    // When Windows ends the session the process may be ended before the loop
    // runs again: the same clean-up runs at once, inside the system's
    // notification, and the process ends there with code 0.
    const SessionEndHandler atSessionEnd(platform.window, [&] {
        shutDown();
        platform.window.exitProcess(0);
    });

    try {
        frmMain = startProgram(platform, *state);
    } catch (const std::exception& failure) {
        // No window to run: the user hears why, and the exit code says it.
        showDefaultFailure(platform.boxes, BoxOwner::MainWindow, failure);
        return kNoWindowExitCode;
    }
    if (!frmMain) {
        return 0;  // the program of this session runs on
    }
    platform.window.runMessageLoop();
    shutDown();
    return 0;
}

}  // namespace kv528
