#include "imaging/BmpFile.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/Failure.h"

namespace kv528 {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;

// Row length in the file: whole 32-bit words.
std::uint64_t fileRowBytes(std::uint64_t width, unsigned bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint16_t get16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

[[noreturn]] void refuse(const std::string& why) { throw Failure("Invalid bitmap file: " + why); }

}  // namespace

void writeBmpFile(BitmapView pixels, int bitsPerPixel, std::vector<std::uint8_t>& out) {
    if (bitsPerPixel != 32 && bitsPerPixel != 24) {
        throw Failure("Cannot write a bitmap file at " + std::to_string(bitsPerPixel) +
                      " bits per pixel");
    }
    const int width = pixels.empty() ? 0 : pixels.width;
    const int height = pixels.empty() ? 0 : pixels.height;
    const auto depth = static_cast<unsigned>(bitsPerPixel);
    const std::uint64_t rowBytes = fileRowBytes(static_cast<std::uint64_t>(width), depth);
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kPixelOffset) {
        throw Failure("Picture too large for a bitmap file");
    }
    out.resize(kPixelOffset + static_cast<std::size_t>(imageBytes));
    std::uint8_t* file = out.data();

    file[0] = 'B';
    file[1] = 'M';
    put32(file + 2, static_cast<std::uint32_t>(out.size()));
    put16(file + 6, 0);
    put16(file + 8, 0);
    put32(file + 10, static_cast<std::uint32_t>(kPixelOffset));

    std::uint8_t* info = file + kFileHeaderSize;
    put32(info + 0, static_cast<std::uint32_t>(kInfoHeaderSize));
    put32(info + 4, static_cast<std::uint32_t>(width));
    put32(info + 8, static_cast<std::uint32_t>(height));  // positive: bottom row first
    put16(info + 12, 1);                                  // planes
    put16(info + 14, static_cast<std::uint16_t>(bitsPerPixel));
    put32(info + 16, 0);  // uncompressed
    put32(info + 20, static_cast<std::uint32_t>(imageBytes));
    put32(info + 24, 0);  // resolutions
    put32(info + 28, 0);
    put32(info + 32, 0);  // colours used, colours important
    put32(info + 36, 0);

    const auto stride = static_cast<std::size_t>(rowBytes);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* to = file + kPixelOffset + stride * static_cast<std::size_t>(height - 1 - y);
        const Pixel* from = pixels.row(y);
        if (bitsPerPixel == 32) {
            std::memcpy(to, from, stride);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            to[0] = from[x].blue;
            to[1] = from[x].green;
            to[2] = from[x].red;
            to += 3;
        }
        for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad) {
            *to++ = 0;
        }
    }
}

namespace {

// Where a valid file keeps its pixels.
struct BmpLayout {
    int width = 0;
    int rows = 0;
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;  // bytes per stored row
};

BmpLayout parseBmp(std::span<const std::uint8_t> file) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') {
        refuse("bad signature, not \"BM\"");
    }
    if (file.size() < kFileHeaderSize + 4) {
        refuse("truncated header");
    }
    const std::uint8_t* bytes = file.data();
    const std::uint32_t pixelOffset = get32(bytes + 10);
    const std::uint32_t infoSize = get32(bytes + kFileHeaderSize);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124) {
        refuse("unsupported information header size " + std::to_string(infoSize));
    }
    if (file.size() < kFileHeaderSize + infoSize) {
        refuse("truncated header");
    }

    const std::uint8_t* info = bytes + kFileHeaderSize;
    const auto width = static_cast<std::int32_t>(get32(info + 4));
    const auto height = static_cast<std::int32_t>(get32(info + 8));
    const std::uint16_t planes = get16(info + 12);
    const std::uint16_t bitsPerPixel = get16(info + 14);
    const std::uint32_t compression = get32(info + 16);

    if (width <= 0) {
        refuse("width " + std::to_string(width) + " is not positive");
    }
    if (height == 0) {
        refuse("height is zero");
    }
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
    if (width > kMaxBmpSide || rows > kMaxBmpSide) {
        refuse("dimensions " + std::to_string(width) + " x " + std::to_string(rows) + " exceed " +
               std::to_string(kMaxBmpSide));
    }
    if (planes != 1) {
        refuse(std::to_string(planes) + " planes");
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        refuse("unsupported depth of " + std::to_string(bitsPerPixel) + " bits per pixel");
    }
    if (compression != 0) {
        refuse("unsupported compression " + std::to_string(compression));
    }

    const std::uint64_t rowBytes = fileRowBytes(static_cast<std::uint64_t>(width), bitsPerPixel);
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(rows);
    if (pixelOffset < kFileHeaderSize + infoSize) {
        refuse("pixel offset " + std::to_string(pixelOffset) + " lies inside the headers");
    }
    if (pixelOffset > file.size() || imageBytes > file.size() - pixelOffset) {
        refuse("pixel data exceeds the file (" + std::to_string(imageBytes) + " bytes at offset " +
               std::to_string(pixelOffset) + " in a file of " + std::to_string(file.size()) +
               " bytes)");
    }
    return BmpLayout{width,        static_cast<int>(rows), topDown, bitsPerPixel, pixelOffset,
                     static_cast<std::size_t>(rowBytes)};
}

}  // namespace

void readBmpFile(std::span<const std::uint8_t> file, Bitmap& into) {
    const BmpLayout layout = parseBmp(file);
    // Every size is now known to lie within the file.
    into.resizeUninitialised(layout.width, layout.rows);
    const BitmapView to = into.view();
    const std::uint8_t* pixelData = file.data() + layout.pixelOffset;
    for (int y = 0; y < to.height; ++y) {
        const int fileRow = layout.topDown ? y : to.height - 1 - y;
        const std::uint8_t* from = pixelData + layout.stride * static_cast<std::size_t>(fileRow);
        Pixel* row = to.row(y);
        if (layout.bitsPerPixel == 32) {
            std::memcpy(row, from, static_cast<std::size_t>(layout.width) * 4);
            continue;
        }
        for (int x = 0; x < layout.width; ++x) {
            row[x] = Pixel{from[0], from[1], from[2], 0};
            from += 3;
        }
    }
}

// A Pixel is four bytes with no alignment of its own, so rows at any offset
// of the file can be used as they are.
static_assert(sizeof(Pixel) == 4 && alignof(Pixel) == 1);

BitmapView bmpPixelsInPlace(std::span<std::uint8_t> file) {
    const BmpLayout layout = parseBmp(file);
    if (layout.bitsPerPixel != 32) {
        return {};
    }
    std::uint8_t* pixelData = file.data() + layout.pixelOffset;
    const auto stride = static_cast<std::ptrdiff_t>(layout.stride);
    if (layout.topDown) {
        return {pixelData, layout.width, layout.rows, stride};
    }
    return {pixelData + stride * (layout.rows - 1), layout.width, layout.rows, -stride};
}

}  // namespace kv528
