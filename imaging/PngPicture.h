#pragma once
// A PNG watermark as the capture cycle draws it. The colour type and the
// tRNS chunk choose one of three kinds of drawing: an opaque copy, a colour
// key (pixels of the key colour leave the capture as it was) or an alpha
// blend, result = (s × a + d × (255 − a) + 255) div 256 for each of red,
// green and blue (a blend leaves the fourth byte as it was; a copy sets it
// to 0). What each pixel needs is worked out once, when the
// picture is made, since it is drawn on a full-size frame every second.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "imaging/Picture.h"
#include "imaging/PngReader.h"

namespace kv528 {

enum class PngDrawing { OpaqueCopy, ColourKey, AlphaBlend };

// The kind of drawing for a picture's colour type and tRNS chunk.
PngDrawing pngDrawingOf(const PngImage& image);

class PngPicture final : public Picture {
public:
    // Takes the decoded colours over as they are; the rest of the image is
    // used up while the picture is made.
    explicit PngPicture(PngImage image);

    int width() const override { return colours_.width(); }
    int height() const override { return colours_.height(); }
    void draw(BitmapView target, int left, int top) const override;
    PngDrawing drawing() const { return drawing_; }

private:
    // A stretch of one row whose pixels are copied (colour key).
    struct Run {
        int begin = 0;
        int end = 0;
    };
    // s × a + 255 per channel, and 255 − a: the blend is then
    // (premultiplied + d × inverse) div 256.
    struct Premultiplied {
        std::uint16_t blue = 0;
        std::uint16_t green = 0;
        std::uint16_t red = 0;
        std::uint16_t inverse = 0;
    };

    void drawRuns(BitmapView target, int left, int top) const;
    void drawBlended(BitmapView target, int left, int top) const;

    PngDrawing drawing_ = PngDrawing::OpaqueCopy;
    Bitmap colours_;
    std::vector<Run> runs_;               // colour key: the copied runs, row by row
    std::vector<std::size_t> rowRuns_;    // colour key: row y's runs start at rowRuns_[y]
    std::vector<Premultiplied> blended_;  // alpha blend: one per pixel
};

// Reads a PNG file into a picture ready to draw. Throws Failure as readPng()
// does, and one naming the picture's size when memory runs out while the
// picture is made.
std::shared_ptr<const PngPicture> readPngPicture(std::span<const std::uint8_t> file);

}  // namespace kv528
