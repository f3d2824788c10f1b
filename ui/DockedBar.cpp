#include "ui/Umain.h"

namespace kv528 {

// The docked bar shows on every pointer move over either button and hides
// one hide-timer interval after a leave. A move never cancels a pending hide,
// and a leave never restarts one.

void TfrmMain::btnPauseMouseMove() {
    form_.setLeft(barLeft());
    form_.setTop(0);
}

void TfrmMain::btnCloseMouseMove() { btnPauseMouseMove(); }

void TfrmMain::btnPauseMouseLeave() { TimerHide.setEnabled(true); }

void TfrmMain::btnCloseMouseLeave() { btnPauseMouseLeave(); }

void TfrmMain::TimerHideTimer() {
    form_.setLeft(barLeft());
    form_.setTop(hiddenTop());
    TimerHide.setEnabled(false);
}

}  // namespace kv528
