#include "ui/Umain.h"

namespace kv528 {

// The start button turns the panel into the docked bar, hidden at the top
// edge, and switches capture on. Nothing turns the bar back into the panel.
void TfrmMain::btnScreenClick() {
    form_.setLeft(barLeft());
    form_.setTop(hiddenTop());
    form_.setClientWidth(barWidth());
    form_.setClientHeight(barHeight());
    form_.setAlign(btnClose, Align::Right);
    form_.setAlign(btnPause, Align::Client);
    timerScreen.setEnabled(true);
}

void TfrmMain::timerScreenTimer() { capture_.run(); }

void TfrmMain::btnPauseClick() { questions_.togglePause(); }

void TfrmMain::btnCloseClick() { questions_.askToExit(); }

void TfrmMain::ImgCloseClick() { btnCloseClick(); }

}  // namespace kv528
