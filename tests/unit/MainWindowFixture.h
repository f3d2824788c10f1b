#pragma once
// A main window on the fake fake, created and shown as at start-up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "platform/fake/FakePlatform.h"
#include "ui/Density.h"
#include "ui/PanelLayout.h"
#include "ui/Umain.h"

namespace kv528::test {

// The program's own texts that tests look for.
inline constexpr char kExitQuestion[] = "是否退出拷屏系统？";
inline constexpr char kBatchQuestion[] = "您又截了120幅图了,是否继续截图?";
inline constexpr char kCaptureFailed[] = "请检查png文件是否存在？及保存路径是否正确？";

inline int centreX(const Control& control) { return control.left + control.width / 2; }
inline int centreY(const Control& control) { return control.top + control.height / 2; }

// A click at the centre of a control of the panel, as the layout table places
// it at the screen's density.
inline void clickOn(FakePlatform& fake, std::string_view control) {
    const Rect place = scaledRect(layout::place(control).rect, fake.screen.dpi);
    fake.window.click(place.centreX(), place.centreY());
}

// The capture files the program has written, by path.
inline std::vector<std::string> captureFiles(const FakePlatform& fake) {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : fake.files.files) {
        if (path.find("\\kv528_") != std::string::npos) {
            names.push_back(path);
        }
    }
    return names;
}

// One run of the program on the fake fake.
struct ProgramSession {
    void startProgram() { window = kv528::startProgram(fake.platform, state); }
    void pressStart() { clickOn(fake, "btnScreen"); }
    // A button of the docked bar, where the bar has put it.
    void clickPause() { fake.window.click(centreX(window->btnPause), centreY(window->btnPause)); }
    void clickExit() { fake.window.click(centreX(window->btnClose), centreY(window->btnClose)); }
    std::string saveDir() { return state.SaveDir.ansi(); }
    std::vector<std::string> captureFiles() const { return test::captureFiles(fake); }

    FakePlatform fake;
    ProgramState state{fake.codePage, fake.files, fake.files};
    std::unique_ptr<TfrmMain> window;
};

class MainWindowTest : public ::testing::Test, public ProgramSession {};

// Smooth gradients in three directions: a misplaced region shows, and JPEG
// keeps them close.
inline void paintTestPattern(Bitmap& screen) {
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            screen.at(x, y) =
                Pixel{static_cast<std::uint8_t>(x / 4 % 256), static_cast<std::uint8_t>(y / 3 % 256),
                      static_cast<std::uint8_t>((x + y) / 8 % 256), 0};
        }
    }
}

}  // namespace kv528::test
