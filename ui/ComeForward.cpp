#include "ui/Umain.h"

namespace kv528 {

// A second start of the program found this one running. The panel comes to
// the front, restored when minimised; the bar never takes the foreground, so
// it shows itself as it does for a hover and hides again as after a leave,
// through the same handlers.
void TfrmMain::comeForward() {
    if (terminated_) {
        return;
    }
    if (isBar()) {
        btnPauseMouseMove();
        btnPauseMouseLeave();
    } else {
        platform_.window.bringWindowForward();
    }
}

}  // namespace kv528
