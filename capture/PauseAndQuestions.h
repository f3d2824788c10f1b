#pragma once
// Running and paused capture, and the two questions: the exit question and
// the batch prompt after every 120th capture.

namespace kv528 {

class Boxes;
class CaptureControls;
struct ProgramState;

class PauseAndQuestions {
public:
    PauseAndQuestions(Boxes& boxes, ProgramState& state, CaptureControls& controls)
        : boxes_(boxes), state_(state), controls_(controls) {}

    // Pauses a running capture and resumes a paused one.
    void togglePause();
    // Pauses, asks whether to end; ends on Yes, else sets capture running.
    void askToExit();
    // Pauses and asks whether to go on; resumes on Yes.
    void askAfterBatch();

private:
    bool askYesNo(const char* question);

    Boxes& boxes_;
    ProgramState& state_;
    CaptureControls& controls_;
};

}  // namespace kv528
