#include "imaging/PngPicture.h"

#include <cstddef>
#include <new>
#include <optional>
#include <utility>

#include "base/Failure.h"
#include "imaging/PngSamples.h"

namespace kv528 {
namespace {

bool hasAlphaChannel(const PngImage& image) {
    return image.colourType == kPngGreyAlpha || image.colourType == kPngTruecolourAlpha;
}

// The one entry below 255 when there is exactly one and it is 0.
std::optional<std::size_t> keyedPaletteEntry(const PngImage& image) {
    std::optional<std::size_t> found;
    for (std::size_t entry = 0; entry < image.transparency.size(); ++entry) {
        if (image.transparency[entry] < 255) {
            if (found) {
                return std::nullopt;
            }
            found = entry;
        }
    }
    if (found && image.transparency[*found] == 0) {
        return found;
    }
    return std::nullopt;
}

// A tRNS sample as the picture's own pixels show it: reduced to 8 bits and
// through the gamma table. A sample too large for the bit depth is no
// colour any pixel can have.
std::optional<std::uint8_t> keySample(const PngImage& image, std::size_t index, const GammaTable& gamma) {
    const std::size_t at = index * 2;
    if (at + 1 >= image.transparency.size()) {
        return std::nullopt;
    }
    const std::uint32_t sample = (std::uint32_t{image.transparency[at]} << 8) | image.transparency[at + 1];
    if (image.bitDepth < 16 && sample >= (1u << image.bitDepth)) {
        return std::nullopt;
    }
    return gamma[reduceSample(sample, image.bitDepth)];
}

std::optional<Pixel> keyColour(const PngImage& image) {
    const GammaTable gamma = makeGammaTable(image.gamma);
    if (image.colourType == kPngPalette) {
        const std::optional<std::size_t> entry = keyedPaletteEntry(image);
        if (!entry || *entry >= image.palette.size()) {
            return std::nullopt;
        }
        const PngColour& colour = image.palette[*entry];
        return Pixel{gamma[colour.blue], gamma[colour.green], gamma[colour.red], 0};
    }
    if (image.colourType == kPngGrey) {
        const std::optional<std::uint8_t> grey = keySample(image, 0, gamma);
        if (!grey) {
            return std::nullopt;
        }
        return Pixel{*grey, *grey, *grey, 0};
    }
    const std::optional<std::uint8_t> red = keySample(image, 0, gamma);
    const std::optional<std::uint8_t> green = keySample(image, 1, gamma);
    const std::optional<std::uint8_t> blue = keySample(image, 2, gamma);
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return Pixel{*blue, *green, *red, 0};
}

bool sameColour(const Pixel& a, const Pixel& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The rows of the two drawings: selections rather than branches, so the loops
// stay simple enough to vectorise.
void keyedRow(const Pixel* source, Pixel* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const bool copied = source[i].extra != 0;
        out[i].blue = copied ? source[i].blue : out[i].blue;
        out[i].green = copied ? source[i].green : out[i].green;
        out[i].red = copied ? source[i].red : out[i].red;
        out[i].extra = copied ? std::uint8_t{0} : out[i].extra;
    }
}

// Alpha 0 and 255 fall out of the same arithmetic exactly (d and s).
void blendedRow(const Pixel* source, Pixel* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t alpha = source[i].extra;
        const std::uint32_t inverse = 255 - alpha;
        out[i].blue = static_cast<std::uint8_t>((source[i].blue * alpha + 255 + out[i].blue * inverse) >> 8);
        out[i].green =
            static_cast<std::uint8_t>((source[i].green * alpha + 255 + out[i].green * inverse) >> 8);
        out[i].red = static_cast<std::uint8_t>((source[i].red * alpha + 255 + out[i].red * inverse) >> 8);
    }
}

}  // namespace

PngDrawing pngDrawingOf(const PngImage& image) {
    if (hasAlphaChannel(image)) {
        return PngDrawing::AlphaBlend;
    }
    if (!image.hasTransparency) {
        return PngDrawing::OpaqueCopy;
    }
    if (image.colourType == kPngPalette) {
        return keyedPaletteEntry(image) ? PngDrawing::ColourKey : PngDrawing::AlphaBlend;
    }
    return PngDrawing::ColourKey;
}

PngPicture::PngPicture(PngImage image)
    : drawing_(pngDrawingOf(image)), pixels_(image.width, image.height, std::move(image.pixels)) {
    const BitmapView all = pixels_.view();
    switch (drawing_) {
        case PngDrawing::OpaqueCopy:
            // A copy sets the capture's fourth byte to 0.
            for (int y = 0; y < all.height; ++y) {
                for (Pixel* p = all.row(y); p != all.row(y) + all.width; ++p) {
                    p->extra = 0;
                }
            }
            break;
        case PngDrawing::ColourKey: {
            // Without a key colour that any pixel can have, every pixel is copied.
            const std::optional<Pixel> key = keyColour(image);
            for (int y = 0; y < all.height; ++y) {
                for (Pixel* p = all.row(y); p != all.row(y) + all.width; ++p) {
                    p->extra = key && sameColour(*p, *key) ? 0 : 255;
                }
            }
            break;
        }
        case PngDrawing::AlphaBlend: break;  // the reader put each pixel's alpha there
    }
}

std::shared_ptr<const PngPicture> readPngPicture(std::span<const std::uint8_t> file) {
    PngImage image = readPng(file);
    try {
        return std::make_shared<const PngPicture>(std::move(image));
    } catch (const std::bad_alloc&) {
        throw Failure(Text(TextId::NoMemoryToReadPng));
    }
}

void PngPicture::draw(BitmapView target, int left, int top) const {
    if (target.empty() || pixels_.empty()) {
        return;
    }
    switch (drawing_) {
        case PngDrawing::OpaqueCopy: copyOpaque(pixels_, target, left, top); return;
        case PngDrawing::ColourKey:
            forEachClippedRow(
                pixels_, target, left, top,
                [](const Pixel* source, Pixel* out, std::size_t count) { keyedRow(source, out, count); });
            return;
        case PngDrawing::AlphaBlend:
            forEachClippedRow(
                pixels_, target, left, top,
                [](const Pixel* source, Pixel* out, std::size_t count) { blendedRow(source, out, count); });
            return;
    }
}

}  // namespace kv528
