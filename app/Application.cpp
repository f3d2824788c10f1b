#include "app/Application.h"

#include "app/ProgramState.h"
#include "platform/Platform.h"
#include "ui/Umain.h"

namespace kv528 {

int runApplication(Platform& platform) {
    platform.initialiseCom();
    platform.setApplicationTitle(kApplicationTitle);
    // Destroyed in reverse order when the loop ends: the window with all it
    // owns, then the program-wide strings.
    ProgramState state;
    TfrmMain frmMain(platform, state);
    frmMain.create();
    frmMain.show();
    platform.runMessageLoop();
    return 0;
}

}  // namespace kv528
