#pragma once
// The once-a-second capture: the screen, written to the capture path as a
// bitmap file and read back, the watermark drawn at the centre, the JPEG
// written over the same path, the count raised and, at every 120th capture,
// the batch prompt. Any failure gives one fixed message and ends the
// program.

#include <cstdint>
#include <memory>
#include <vector>

#include "capture/CycleBuffers.h"

namespace kv528 {

class CaptureControls;
class Boxes;
class Clock;
class CodePage;
class FileSystem;
class PauseAndQuestions;
class Picture;
class Screen;
struct ProgramState;

inline constexpr std::int32_t kBatchSize = 120;

class CaptureCycle {
public:
    struct Services {
        FileSystem& files;
        Clock& clock;
        Screen& screen;
        CodePage& codePage;
        Boxes& boxes;
    };

    // `watermark` is the holder the cycle draws from: whatever it holds at
    // the time of each capture.
    CaptureCycle(Services services, ProgramState& state, const std::shared_ptr<const Picture>& watermark,
                 CaptureControls& controls, PauseAndQuestions& questions)
        : services_(services),
          state_(state),
          watermark_(watermark),
          controls_(controls),
          questions_(questions) {}

    // One capture, with its own failure rule.
    void run();

private:
    void runSteps(CycleBuffers& buffers);

    Services services_;
    ProgramState& state_;
    const std::shared_ptr<const Picture>& watermark_;
    CaptureControls& controls_;
    PauseAndQuestions& questions_;
    // One set for every cycle: a cycle is done with them before it can wait
    // in the batch prompt, inside which further cycles run.
    CycleBuffers buffers_;
};

}  // namespace kv528
