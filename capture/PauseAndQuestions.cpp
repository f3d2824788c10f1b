#include "capture/PauseAndQuestions.h"

#include "capture/CaptureControls.h"
#include "capture/ProgramState.h"
#include "platform/Boxes.h"

namespace kv528 {

namespace {
constexpr char kExitQuestion[] = "是否退出拷屏系统？";
constexpr char kBatchQuestion[] = "您又截了120幅图了,是否继续截图?";
}  // namespace

bool PauseAndQuestions::askYesNo(const char* question) {
    return boxes_.messageBox(BoxOwner::ActiveWindow, question, kNoticeCaption, BoxButtons::YesNo,
                             BoxIcon::Information) == BoxResult::Yes;
}

// A switch-on that fails throws before the picture or the flag change.
void PauseAndQuestions::togglePause() {
    if (state_.Paused) {
        controls_.switchCaptureTimer(true);
        controls_.showPauseButton(PauseButtonFace::Pause);
    } else {
        controls_.switchCaptureTimer(false);
        controls_.showPauseButton(PauseButtonFace::Start);
    }
    state_.Paused = !state_.Paused;
}

// Any answer but Yes sets capture running, also when it had never been
// started.
void PauseAndQuestions::askToExit() {
    controls_.switchCaptureTimer(false);
    controls_.showPauseButton(PauseButtonFace::Start);
    state_.Paused = true;

    if (askYesNo(kExitQuestion)) {
        controls_.endProgram();
        return;
    }

    controls_.switchCaptureTimer(true);
    controls_.showPauseButton(PauseButtonFace::Pause);
    state_.Paused = false;
}

void PauseAndQuestions::askAfterBatch() {
    togglePause();
    if (askYesNo(kBatchQuestion)) {
        togglePause();
    }
}

}  // namespace kv528
