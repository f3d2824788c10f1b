#pragma once
// Where things lie in the intermediate bitmap file: the two headers, the
// colour table of a depth of 8 bits or fewer, then the rows from the bottom
// up, each filled up to whole 32-bit words. The screen capture lays its
// pixels out this way in memory, so the file is written from where the
// pixels already are; the file's reader and writer use the same rule.

#include <cstddef>
#include <cstdint>

namespace kv528 {

inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;
// The room a capture leaves before the colour table for the two headers.
inline constexpr std::size_t kBitmapHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;

struct BitmapFileLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;

    // Entries of blue, green, red and a zero byte; every colour a depth of
    // 8 bits or fewer can name, none above.
    std::size_t colours() const { return bitsPerPixel <= 8 ? std::size_t{1} << bitsPerPixel : 0; }
    std::uint64_t rowBytes() const {
        return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
    }
    std::uint64_t imageBytes() const { return rowBytes() * static_cast<std::uint64_t>(height); }
    std::size_t pixelOffset() const { return kBitmapHeadersSize + 4 * colours(); }
    std::uint64_t fileBytes() const { return pixelOffset() + imageBytes(); }

    friend bool operator==(const BitmapFileLayout&, const BitmapFileLayout&) = default;
};

// The depths a bitmap file can hold without compression.
inline bool isBitmapFileDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: return true;
        default: return false;
    }
}

}  // namespace kv528
