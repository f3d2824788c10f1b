// libFuzzer target: the bitmap file reader, as the capture cycle uses it.
// Whatever readBmpFile accepts must survive a round trip through the writer
// unchanged. The cycle's own path reads a 32-bit file in place
// (bmpPixelsInPlace: a bottom-up file gives a view with a negative stride)
// and draws the watermark straight into the file's bytes: the view must
// show exactly the pixels readBmpFile reads, and drawing through it must
// change exactly what drawing onto a plain bitmap changes, never a byte
// outside the pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "base/Failure.h"
#include "imaging/BmpFile.h"
#include "imaging/Picture.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "tests/unit/BmpFixtures.h"

namespace {

// Watermarks of each kind of drawing, small enough for any input and larger
// than most: an alpha blend with every alpha from 0 to 255 in turn, a colour
// key with its key in stripes, and an opaque picture.
std::vector<std::unique_ptr<const kv528::Picture>> makeWatermarks() {
    std::vector<std::unique_ptr<const kv528::Picture>> pictures;
    const auto colourAt = [](int x, int y) {
        return kv528::Pixel{static_cast<std::uint8_t>(x * 29 + y), static_cast<std::uint8_t>(y * 53),
                            static_cast<std::uint8_t>(x ^ y), 0};
    };
    for (const int type : {kv528::kPngTruecolourAlpha, kv528::kPngTruecolour}) {
        kv528::PngImage image;
        image.width = 23;
        image.height = 11;
        image.colourType = type;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const bool key = type == kv528::kPngTruecolour && (x + y) % 3 == 0;
                kv528::Pixel pixel = key ? kv528::Pixel{3, 2, 1, 0} : colourAt(x, y);
                pixel.extra = type == kv528::kPngTruecolourAlpha
                                  ? static_cast<std::uint8_t>((y * image.width + x) * 255 / 252)
                                  : std::uint8_t{255};
                image.pixels.push_back(pixel);
            }
        }
        if (type == kv528::kPngTruecolour) {
            image.hasTransparency = true;
            image.transparency = {0, 1, 0, 2, 0, 3};  // red 1, green 2, blue 3
        }
        pictures.push_back(std::make_unique<const kv528::PngPicture>(std::move(image)));
    }
    kv528::Bitmap opaque(5, 4);
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            opaque.at(x, y) = colourAt(y, x);
        }
    }
    pictures.push_back(std::make_unique<const kv528::OpaquePicture>(std::move(opaque)));
    return pictures;
}

const std::vector<std::unique_ptr<const kv528::Picture>>& watermarks() {
    static const std::vector<std::unique_ptr<const kv528::Picture>> pictures = makeWatermarks();
    return pictures;
}

bool sameView(const kv528::BitmapView& view, const kv528::Bitmap& pixels) {
    if (view.width != pixels.width() || view.height != pixels.height()) {
        return false;
    }
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            if (!(view.at(x, y) == pixels.at(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// The cycle's read-back and drawing, on a copy of the input as the file's
// bytes in memory; `read` is what readBmpFile made of the same bytes.
void drawInPlace(std::span<const std::uint8_t> data, const kv528::Bitmap* read) {
    std::vector<std::uint8_t> file(data.begin(), data.end());
    kv528::BitmapView view;
    try {
        view = kv528::bmpPixelsInPlace(file);
    } catch (const kv528::Failure&) {
        if (read != nullptr) {
            __builtin_trap();  // refused in place, accepted by the reader
        }
        return;
    }
    if (read == nullptr) {
        __builtin_trap();  // accepted in place, refused by the reader
    }
    if (view.empty()) {
        return;  // another depth: the cycle reads it with readBmpFile
    }
    if (!sameView(view, *read)) {
        __builtin_trap();
    }
    const std::vector<std::uint8_t> before = file;
    const std::uint8_t* firstRow = view.stride < 0
                                       ? reinterpret_cast<const std::uint8_t*>(view.row(view.height - 1))
                                       : reinterpret_cast<const std::uint8_t*>(view.row(0));
    const std::size_t pixelStart = static_cast<std::size_t>(firstRow - file.data());
    const std::size_t rowStride = static_cast<std::size_t>(view.stride < 0 ? -view.stride : view.stride);
    const std::size_t pixelEnd = pixelStart + rowStride * static_cast<std::size_t>(view.height - 1) +
                                 static_cast<std::size_t>(view.width) * 4;

    kv528::Bitmap expected = *read;
    for (const auto& picture : watermarks()) {
        // Centred as the cycle does it, then across the top-left corner and
        // the bottom-right one.
        const int places[][2] = {{(view.width - picture->width()) / 2, (view.height - picture->height()) / 2},
                                 {-picture->width() / 2, -picture->height() / 2},
                                 {view.width - 3, view.height - 2}};
        for (const auto& place : places) {
            picture->draw(view, place[0], place[1]);
            picture->draw(expected.view(), place[0], place[1]);
        }
    }
    if (!sameView(view, expected)) {
        __builtin_trap();
    }
    // Only pixel bytes may change: not the headers, the colour table, nor a
    // row's padding or anything after the pixels.
    for (std::size_t at = 0; at < file.size(); ++at) {
        const bool pixelByte = at >= pixelStart && at < pixelEnd &&
                               (at - pixelStart) % rowStride < static_cast<std::size_t>(view.width) * 4;
        if (!pixelByte && file[at] != before[at]) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    kv528::Bitmap pixels;
    try {
        kv528::readBmpFile(input, pixels);
    } catch (const kv528::Failure&) {
        drawInPlace(input, nullptr);
        return 0;
    }
    drawInPlace(input, &pixels);
    std::vector<std::uint8_t> file;
    kv528::test::writeBmpFile(pixels.view(), 32, file);
    kv528::Bitmap again;
    kv528::readBmpFile(file, again);
    if (!(again == pixels)) {
        __builtin_trap();
    }
    return 0;
}
