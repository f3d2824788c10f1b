#pragma once
// The fake's primary screen: the test's 32-bit picture, captured at the
// screen depth the test sets and laid out as the intermediate bitmap file,
// with the calls of a capture logged and counted as the Windows platform
// makes them. A change of density or display is announced to the window, as
// the system does.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Bitmap.h"
#include "platform/Screen.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/FakeWindow.h"

namespace kv528 {

class FakeScreen final : public Screen {
public:
    FakeScreen(FakeWindow& window, CallLog& log) : window_(window), log_(log) {}

    Bitmap picture{1024, 768};
    int dpi = 96;
    int bitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32 (screenColourTable at 8 or fewer)
    // Sets the density and tells the window, as the system does.
    void changeDensity(int newDpi);
    // A new primary screen (size, picture, and `dpi` as set beforehand),
    // announced to the window as the system does after a mode change.
    void changeDisplay(Bitmap newPicture);
    // Runs in a capture between the read of the screen's size and the copy.
    std::function<void()> beforeCopy;
    // The last capture's bitmap memory, taken by the next capture as the
    // Windows platform takes its kept DIB section.
    std::vector<std::uint8_t> spareMemory;
    // False while the screen cannot be read (the secure desktop): a capture
    // then gets no picture.
    bool readable = true;
    int captureStops = 0;
    int liveDCs = 0;
    int liveBitmaps = 0;

    ScreenSize screenSize() override { return ScreenSize{picture.width(), picture.height()}; }
    int screenDpi() override { return dpi; }
    std::unique_ptr<ScreenImage> captureScreen(ScreenSize size) override;
    void captureStopped() override {
        ++captureStops;
        log_.push_back("CaptureStopped");
    }

private:
    friend class FakeScreenImage;
    FakeWindow& window_;
    CallLog& log_;
};

}  // namespace kv528
