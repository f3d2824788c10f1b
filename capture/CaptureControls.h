#pragma once
// What the capture logic asks of the window it runs in: the capture timer,
// the pause button's picture and the end of the program. The window
// implements it; the logic knows nothing else of the window.

namespace kv528 {

enum class PauseButtonFace { Pause, Start };

class CaptureControls {
public:
    virtual ~CaptureControls() = default;
    // Throws Failure("Not enough timers available") when it cannot start.
    virtual void switchCaptureTimer(bool on) = 0;
    // Draws the face onto the pause button and repaints it at once.
    virtual void showPauseButton(PauseButtonFace face) = 0;
    // Asks the application to end: the message loop takes the quit message.
    virtual void endProgram() = 0;
};

}  // namespace kv528
