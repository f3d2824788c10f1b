#include "app/Program.h"

#include "platform/Platform.h"

namespace kv528 {

std::unique_ptr<TfrmMain> startProgram(Platform& platform, ProgramState& state) {
    platform.initialiseCom();
    platform.setApplicationTitle(kApplicationTitle);
    auto frmMain = std::make_unique<TfrmMain>(platform, state);
    frmMain->runFormCreate();
    frmMain->showCentred();
    return frmMain;
}

int runApplication(Platform& platform) {
    // Destroyed in reverse order when the loop ends: the window with all it
    // owns, then the program-wide strings.
    ProgramState state(platform);
    const std::unique_ptr<TfrmMain> frmMain = startProgram(platform, state);
    platform.runMessageLoop();
    return 0;
}

}  // namespace kv528
