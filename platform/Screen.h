#pragma once
// The primary screen: its size, its density, and one capture of it into a
// bitmap.

#include <memory>

#include "base/Bitmap.h"
#include "base/Geometry.h"

namespace kv528 {

// A capture of the screen: a bitmap of the requested size holding a plain
// copy of the screen from (0, 0), white where the screen gave nothing. The
// screen's device context and the bitmap are held until it is released.
class ScreenImage {
public:
    virtual ~ScreenImage() = default;
    virtual BitmapView pixels() = 0;
    // The screen's colour depth, as written into the bitmap file.
    virtual int bitsPerPixel() const = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenSize screenSize() = 0;
    // Pixels per inch, 96 at 100 %; the window always lives on this screen.
    virtual int screenDpi() = 0;
    // Throws Failure when the bitmap cannot be made.
    virtual std::unique_ptr<ScreenImage> captureScreen(ScreenSize size) = 0;
};

}  // namespace kv528
