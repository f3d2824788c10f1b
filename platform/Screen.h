#pragma once
// The primary screen: its size, its density, and one capture of it into a
// bitmap.

#include <cstdint>
#include <memory>
#include <span>

#include "base/BitmapFileLayout.h"
#include "base/Geometry.h"

namespace kv528 {

// A capture of the screen at the screen's own colour depth, held in memory
// laid out as the intermediate bitmap file (base/BitmapFileLayout.h), so
// that writing the file is one write of memory that already holds it: the
// first kBitmapHeadersSize bytes are left for the caller's headers, then
// come the colour table (at 8 bits a pixel or fewer) and the rows from the
// bottom of the screen up. The pixels are a plain copy of the screen from
// (0, 0); where the copy could not reach they are white. The screen's
// device context and the bitmap are held until the capture is released.
class ScreenImage {
public:
    virtual ~ScreenImage() = default;
    virtual BitmapFileLayout layout() const = 0;
    // layout().fileBytes() bytes.
    virtual std::span<std::uint8_t> fileImage() = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenSize screenSize() = 0;
    // Pixels per inch, 96 at 100 %; the window always lives on this screen.
    virtual int screenDpi() = 0;
    // Throws Failure when the bitmap cannot be made. Null when the screen
    // cannot be read now (the secure desktop of the lock screen or a UAC
    // prompt is no program's to read): there is no capture to make.
    virtual std::unique_ptr<ScreenImage> captureScreen(ScreenSize size) = 0;
    // Capture is off for now (paused, a question open): what the read of the
    // screen holds between captures is let go; the next capture takes it
    // again.
    virtual void captureStopped() = 0;
};

}  // namespace kv528
