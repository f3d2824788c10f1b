#pragma once
// A PNG watermark as the capture cycle draws it. The colour type and the
// tRNS chunk choose one of three kinds of drawing: an opaque copy, a colour
// key (pixels of the key colour leave the capture as it was) or an alpha
// blend, result = (s × a + d × (255 − a) + 255) div 256 for each of red,
// green and blue (a blend leaves the fourth byte as it was; a copy sets it
// to 0). Which pixels a colour key leaves is worked out once, when the
// picture is made; the blend is worked out as it is drawn, so the picture
// is kept in one array of 4 bytes a pixel.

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
    // Takes the decoded pixels over as they are: the picture is kept in that
    // one array, its fourth byte made into what the drawing needs.
    explicit PngPicture(PngImage image);

    int width() const override { return pixels_.width(); }
    int height() const override { return pixels_.height(); }
    void draw(BitmapView target, int left, int top) const override;
    PngDrawing drawing() const { return drawing_; }

private:
    PngDrawing drawing_ = PngDrawing::OpaqueCopy;
    // The colours; the fourth byte is 0 for an opaque copy, for a colour
    // key 0 where the key leaves the capture as it was and 255 elsewhere,
    // and for an alpha blend the pixel's alpha.
    Bitmap pixels_;
};

// Reads a PNG file into a picture ready to draw. Throws Failure as readPng()
// does.
std::shared_ptr<const PngPicture> readPngPicture(std::span<const std::uint8_t> file);

}  // namespace kv528
