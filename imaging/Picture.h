#pragma once
// A picture that can be drawn at its natural size onto a bitmap, clipped.

#include <cstddef>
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

// The one walk of every drawing: rows(source, out, count) for each row of
// `pixels` placed with its top-left corner at (left, top), clipped to the
// target; source and out are the first of the count pixels of the picture
// and of the target beneath it.
template <typename Rows>
void forEachClippedRow(const Bitmap& pixels, BitmapView target, int left, int top, Rows rows) {
    const ClipArea clip = clipArea(target, left, top, pixels.width(), pixels.height());
    if (clip.empty()) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(clip.x1 - clip.x0);
    for (int y = clip.y0; y < clip.y1; ++y) {
        rows(&pixels.at(clip.x0 - left, y - top), target.row(y) + clip.x0, count);
    }
}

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
