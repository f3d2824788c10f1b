#pragma once
// A main window on the fake platform, created and shown as at start-up.

#include <gtest/gtest.h>

#include <memory>

#include "app/Program.h"
#include "platform/fake/FakePlatform.h"
#include "ui/Umain.h"

namespace kv528::testing {

// One run of the program on the fake platform.
struct ProgramSession {
    void startProgram() {
        window = kv528::startProgram(platform, state);
    }
    // The start button's centre, in panel coordinates.
    void pressStart() { platform.click(298 + 41, 58 + 10); }
    void clickPause() { platform.click(10, 10); }  // the bar's left half
    void clickExit() { platform.click(60, 10); }   // the bar's right half
    std::string saveDir() { return state.SaveDir.ansi(); }
    std::vector<std::string> captureFiles() const {
        std::vector<std::string> names;
        for (const auto& [path, bytes] : platform.files) {
            if (path.find("\\kv528_") != std::string::npos) {
                names.push_back(path);
            }
        }
        return names;
    }

    FakePlatform platform;
    ProgramState state{platform};
    std::unique_ptr<TfrmMain> window;
};

class MainWindowTest : public ::testing::Test, public ProgramSession {};

// Smooth gradients in three directions: a misplaced region shows, and JPEG
// keeps them close.
inline void paintTestPattern(Bitmap& screen) {
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            screen.at(x, y) = Pixel{static_cast<std::uint8_t>(x / 4 % 256), static_cast<std::uint8_t>(y / 3 % 256),
                                    static_cast<std::uint8_t>((x + y) / 8 % 256), 0};
        }
    }
}

}  // namespace kv528::testing
