#include "ui/Umain.h"

namespace kv528 {

namespace {
constexpr char kNotice[] = "提示";
constexpr char kExitQuestion[] = "是否退出拷屏系统？";
constexpr char kBatchQuestion[] = "您又截了120幅图了,是否继续截图?";

bool askYesNo(Platform& platform, const char* question) {
    return platform.messageBox(BoxOwner::ActiveWindow, question, kNotice, BoxButtons::YesNo,
                               BoxIcon::Information) == BoxResult::Yes;
}
}  // namespace

void TfrmMain::drawPauseButton(int listIndex) {
    ImgList.draw(listIndex, pauseButtonPicture_->pixels());
    form_.repaintNow(btnPause);
}

// Pauses a running capture and resumes a paused one. A switch-on that fails
// throws before the picture or the flag change.
void TfrmMain::btnPauseClick() {
    if (state_.Paused) {
        timerScreen.setEnabled(true);
        ImgList.draw(ImageList::kPause, pauseButtonPicture_->pixels());
    } else {
        timerScreen.setEnabled(false);
        ImgList.draw(ImageList::kStart, pauseButtonPicture_->pixels());
    }
    form_.repaintNow(btnPause);
    state_.Paused = !state_.Paused;
}

// The exit question pauses first; any answer but Yes sets capture running,
// also when it had never been started.
void TfrmMain::btnCloseClick() {
    timerScreen.setEnabled(false);
    drawPauseButton(ImageList::kStart);
    state_.Paused = true;

    if (askYesNo(platform_, kExitQuestion)) {
        terminate();
        return;
    }

    timerScreen.setEnabled(true);
    drawPauseButton(ImageList::kPause);
    state_.Paused = false;
}

void TfrmMain::ImgCloseClick() {
    btnCloseClick();
}

// The last step of every 120th capture, inside the cycle's failure guard.
void TfrmMain::runBatchPrompt() {
    btnPauseClick();
    if (askYesNo(platform_, kBatchQuestion)) {
        btnPauseClick();
    }
}

}  // namespace kv528
