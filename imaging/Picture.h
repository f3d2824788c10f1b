#pragma once
// A picture that can be drawn at its natural size onto a bitmap, clipped.

#include <memory>

#include "base/Bitmap.h"

namespace kv528 {

class Picture {
public:
    virtual ~Picture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Draws with the top-left corner at (left, top); pixels outside the
    // target are clipped and nothing outside the picture's area changes.
    virtual void draw(BitmapView target, int left, int top) const = 0;
};

// Copies every pixel of `pixels` onto the target with the top-left corner at
// (left, top), clipped.
void copyOpaque(const Bitmap& pixels, BitmapView target, int left, int top);

// Every pixel replaces the one beneath: the built-in JPEG pictures.
class OpaquePicture final : public Picture {
public:
    explicit OpaquePicture(Bitmap pixels) : pixels_(std::move(pixels)) {}
    int width() const override { return pixels_.width(); }
    int height() const override { return pixels_.height(); }
    void draw(BitmapView target, int left, int top) const override;
    const Bitmap& pixels() const { return pixels_; }
    Bitmap& pixels() { return pixels_; }

private:
    Bitmap pixels_;
};

}  // namespace kv528
