#include "imaging/PngPicture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "base/Failure.h"
#include "imaging/PngSamples.h"

namespace kv528 {
namespace {

bool hasAlphaChannel(const PngImage& image) {
    return image.colourType == kPngGreyAlpha || image.colourType == kPngTruecolourAlpha;
}

// A palette entry's tRNS value; entries beyond the chunk count as opaque.
std::uint8_t paletteAlpha(const PngImage& image, std::size_t entry) {
    return entry < image.transparency.size() ? image.transparency[entry] : 255;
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
    : drawing_(pngDrawingOf(image)), colours_(image.width, image.height, std::move(image.colours)) {
    const int w = image.width;
    const int h = image.height;

    if (drawing_ == PngDrawing::ColourKey) {
        // Without a key colour that any pixel can have, every pixel is copied.
        const std::optional<Pixel> key = keyColour(image);
        rowRuns_.reserve(static_cast<std::size_t>(h) + 1);
        for (int y = 0; y < h; ++y) {
            rowRuns_.push_back(runs_.size());
            int x = 0;
            while (x < w) {
                while (x < w && key && sameColour(colours_.at(x, y), *key)) {
                    ++x;
                }
                const int begin = x;
                while (x < w && !(key && sameColour(colours_.at(x, y), *key))) {
                    ++x;
                }
                if (x > begin) {
                    runs_.push_back({begin, x});
                }
            }
        }
        rowRuns_.push_back(runs_.size());
    } else if (drawing_ == PngDrawing::AlphaBlend) {
        blended_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        std::size_t i = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x, ++i) {
                const std::uint32_t a =
                    hasAlphaChannel(image) ? image.alpha[i] : paletteAlpha(image, image.paletteIndices[i]);
                const Pixel& s = colours_.at(x, y);
                blended_[i] = Premultiplied{static_cast<std::uint16_t>(s.blue * a + 255),
                                            static_cast<std::uint16_t>(s.green * a + 255),
                                            static_cast<std::uint16_t>(s.red * a + 255),
                                            static_cast<std::uint16_t>(255 - a)};
            }
        }
    }
}

std::shared_ptr<const PngPicture> readPngPicture(std::span<const std::uint8_t> file) {
    PngImage image = readPng(file);
    const int width = image.width;
    const int height = image.height;
    try {
        return std::make_shared<const PngPicture>(std::move(image));
    } catch (const std::bad_alloc&) {
        throw pngPictureOutOfMemory(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    }
}

void PngPicture::draw(BitmapView target, int left, int top) const {
    if (target.empty() || colours_.empty()) {
        return;
    }
    switch (drawing_) {
        case PngDrawing::OpaqueCopy: copyOpaque(colours_, target, left, top); return;
        case PngDrawing::ColourKey: drawRuns(target, left, top); return;
        case PngDrawing::AlphaBlend: drawBlended(target, left, top); return;
    }
}

void PngPicture::drawRuns(BitmapView target, int left, int top) const {
    const ClipArea clip = clipArea(target, left, top, width(), height());
    if (clip.empty()) {
        return;
    }
    // Visible columns in picture coordinates.
    const int first = clip.x0 - left;
    const int last = clip.x1 - left;
    for (int y = clip.y0; y < clip.y1; ++y) {
        const int row = y - top;
        for (std::size_t r = rowRuns_[static_cast<std::size_t>(row)];
             r < rowRuns_[static_cast<std::size_t>(row) + 1]; ++r) {
            const int begin = std::max(runs_[r].begin, first);
            const int end = std::min(runs_[r].end, last);
            if (begin < end) {
                std::memcpy(&target.at(begin + left, y), &colours_.at(begin, row),
                            static_cast<std::size_t>(end - begin) * sizeof(Pixel));
            }
        }
    }
}

void PngPicture::drawBlended(BitmapView target, int left, int top) const {
    const ClipArea clip = clipArea(target, left, top, width(), height());
    if (clip.empty()) {
        return;
    }
    // No branches: alpha 0 and 255 fall out of the same arithmetic exactly
    // (d and s), and the loop stays simple enough to vectorise.
    const std::size_t pictureWidth = static_cast<std::size_t>(width());
    const std::size_t count = static_cast<std::size_t>(clip.x1 - clip.x0);
    for (int y = clip.y0; y < clip.y1; ++y) {
        const Premultiplied* source =
            blended_.data() + static_cast<std::size_t>(y - top) * pictureWidth + (clip.x0 - left);
        Pixel* out = target.row(y) + clip.x0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t inverse = source[i].inverse;
            out[i].blue = static_cast<std::uint8_t>((source[i].blue + out[i].blue * inverse) >> 8);
            out[i].green = static_cast<std::uint8_t>((source[i].green + out[i].green * inverse) >> 8);
            out[i].red = static_cast<std::uint8_t>((source[i].red + out[i].red * inverse) >> 8);
        }
    }
}

}  // namespace kv528
