#include "imaging/BmpFile.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/Failure.h"

namespace kv528 {
namespace {

constexpr std::size_t kFileHeaderSize = kBitmapFileHeaderSize;

void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint16_t get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

std::uint32_t get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

[[noreturn]] void refuse(const std::string& why) { throw Failure("Invalid bitmap file: " + why); }

}  // namespace

void writeBmpHeaders(std::span<std::uint8_t> out, const BitmapFileLayout& layout) {
    if (!isBitmapFileDepth(layout.bitsPerPixel)) {
        throw Failure("Cannot write a bitmap file at " + std::to_string(layout.bitsPerPixel) +
                      " bits per pixel");
    }
    if (layout.width < 0 || layout.height < 0 ||
        layout.fileBytes() > std::numeric_limits<std::uint32_t>::max()) {
        throw Failure("Picture too large for a bitmap file");
    }
    if (out.size() != layout.fileBytes()) {
        throw Failure("The bitmap file's memory does not match its layout");
    }
    std::uint8_t* file = out.data();
    file[0] = 'B';
    file[1] = 'M';
    put32(file + 2, static_cast<std::uint32_t>(out.size()));
    put16(file + 6, 0);
    put16(file + 8, 0);
    put32(file + 10, static_cast<std::uint32_t>(layout.pixelOffset()));

    std::uint8_t* info = file + kFileHeaderSize;
    put32(info + 0, static_cast<std::uint32_t>(kBitmapInfoHeaderSize));
    put32(info + 4, static_cast<std::uint32_t>(layout.width));
    put32(info + 8, static_cast<std::uint32_t>(layout.height));  // positive: bottom row first
    put16(info + 12, 1);                                         // planes
    put16(info + 14, static_cast<std::uint16_t>(layout.bitsPerPixel));
    put32(info + 16, 0);  // uncompressed
    put32(info + 20, static_cast<std::uint32_t>(layout.imageBytes()));
    put32(info + 24, 0);  // resolutions
    put32(info + 28, 0);
    put32(info + 32, 0);  // colours used, colours important
    put32(info + 36, 0);
}

namespace {

// Where a valid file keeps its pixels.
struct ParsedBmp {
    int width = 0;
    int rows = 0;
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;  // bytes per stored row
    std::size_t tableOffset = 0;
    std::size_t tableEntries = 0;  // at 8 bits a pixel or fewer
};

ParsedBmp parseBmp(std::span<const std::uint8_t> file) {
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
    if (!isBitmapFileDepth(bitsPerPixel)) {
        refuse("unsupported depth of " + std::to_string(bitsPerPixel) + " bits per pixel");
    }
    if (compression != 0) {
        refuse("unsupported compression " + std::to_string(compression));
    }

    const BitmapFileLayout sizes{width, static_cast<int>(rows), bitsPerPixel};
    const std::uint64_t rowBytes = sizes.rowBytes();
    const std::uint64_t imageBytes = sizes.imageBytes();
    if (pixelOffset < kFileHeaderSize + infoSize) {
        refuse("pixel offset " + std::to_string(pixelOffset) + " lies inside the headers");
    }
    if (pixelOffset > file.size() || imageBytes > file.size() - pixelOffset) {
        refuse("pixel data exceeds the file (" + std::to_string(imageBytes) + " bytes at offset " +
               std::to_string(pixelOffset) + " in a file of " + std::to_string(file.size()) + " bytes)");
    }
    // The colour table follows the information header; a count of 0 means
    // every colour the depth can name.
    const std::size_t tableOffset = kFileHeaderSize + infoSize;
    std::size_t tableEntries = 0;
    if (bitsPerPixel <= 8) {
        const std::uint32_t used = get32(info + 32);
        if (used > sizes.colours()) {
            refuse(std::to_string(used) + " colours at " + std::to_string(bitsPerPixel) + " bits per pixel");
        }
        tableEntries = used == 0 ? sizes.colours() : used;
        if (tableEntries * 4 > pixelOffset - tableOffset) {
            refuse("the colour table of " + std::to_string(tableEntries) + " entries overlaps the pixels");
        }
    }
    return ParsedBmp{width,       static_cast<int>(rows),
                     topDown,     bitsPerPixel,
                     pixelOffset, static_cast<std::size_t>(rowBytes),
                     tableOffset, tableEntries};
}

// Five bits widened to eight, the top bits repeated below them.
std::uint8_t widen5(unsigned value) { return static_cast<std::uint8_t>((value << 3) | (value >> 2)); }

// One stored row into 32-bit pixels.
void unpackRow(const ParsedBmp& layout, const std::uint8_t* from, const Pixel* colours, Pixel* row) {
    const int width = layout.width;
    switch (layout.bitsPerPixel) {
        case 32: std::memcpy(row, from, static_cast<std::size_t>(width) * 4); return;
        case 24:
            for (int x = 0; x < width; ++x, from += 3) {
                row[x] = Pixel{from[0], from[1], from[2], 0};
            }
            return;
        case 16:
            for (int x = 0; x < width; ++x, from += 2) {
                const unsigned value = static_cast<unsigned>(from[0] | (from[1] << 8));
                row[x] = Pixel{widen5(value & 31), widen5((value >> 5) & 31), widen5((value >> 10) & 31), 0};
            }
            return;
        default: {
            // Indices packed from the top bit of each byte down.
            const unsigned depth = layout.bitsPerPixel;
            const unsigned perByte = 8 / depth;
            const unsigned mask = (1u << depth) - 1;
            for (int x = 0; x < width; ++x) {
                const auto at = static_cast<unsigned>(x);
                const unsigned shift = 8 - depth * (at % perByte + 1);
                row[x] = colours[(from[at / perByte] >> shift) & mask];
            }
            return;
        }
    }
}

}  // namespace

void readBmpFile(std::span<const std::uint8_t> file, Bitmap& into) {
    const ParsedBmp layout = parseBmp(file);
    // Every index names an entry: those beyond the table read as black.
    Pixel colours[256] = {};
    for (std::size_t i = 0; i < layout.tableEntries; ++i) {
        const std::uint8_t* entry = file.data() + layout.tableOffset + 4 * i;
        colours[i] = Pixel{entry[0], entry[1], entry[2], 0};
    }
    // Every size is now known to lie within the file.
    into.resizeUninitialised(layout.width, layout.rows);
    const BitmapView to = into.view();
    const std::uint8_t* pixelData = file.data() + layout.pixelOffset;
    for (int y = 0; y < to.height; ++y) {
        const int fileRow = layout.topDown ? y : to.height - 1 - y;
        unpackRow(layout, pixelData + layout.stride * static_cast<std::size_t>(fileRow), colours, to.row(y));
    }
}

// A Pixel is four bytes with no alignment of its own, so rows at any offset
// of the file can be used as they are.
static_assert(sizeof(Pixel) == 4 && alignof(Pixel) == 1);

BitmapView bmpPixelsInPlace(std::span<std::uint8_t> file) {
    const ParsedBmp layout = parseBmp(file);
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
