#pragma once
// The PNG reader of the watermark: libpng's low-level reader, set up to be
// strict. It accepts every standard colour type and bit depth, interlaced or
// not, and refuses a file that is not a valid PNG with a Failure naming the
// cause. Ancillary chunks other than tRNS and gAMA are skipped unread (their
// CRC is still checked).

#include <cstdint>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "base/Failure.h"

namespace kv528 {

inline constexpr int kPngGrey = 0;
inline constexpr int kPngTruecolour = 2;
inline constexpr int kPngPalette = 3;
inline constexpr int kPngGreyAlpha = 4;
inline constexpr int kPngTruecolourAlpha = 6;

inline constexpr std::uint32_t kMaxPngSide = 65535;
// The most pixels a picture may have, as for the built-in pictures' decoder:
// a file of a megabyte can describe a picture of gigabytes, and the picture
// is kept decoded for the whole run.
inline constexpr std::uint64_t kMaxPngPixels = 8192ULL * 8192ULL;

struct PngColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PngColour&, const PngColour&) = default;
};

struct PngImage {
    int width = 0;
    int height = 0;
    int colourType = kPngGrey;
    int bitDepth = 8;
    std::vector<PngColour> palette;  // as stored in the PLTE chunk
    bool hasTransparency = false;    // a tRNS chunk was read
    // The tRNS chunk's bytes as stored: one alpha per palette entry, or the
    // key's samples as 16-bit big-endian values (grey; red, green, blue).
    // Colour types 4 and 6 carry their own alpha: a tRNS chunk there is
    // skipped and not recorded.
    std::vector<std::uint8_t> transparency;
    std::uint32_t gamma = 0;  // the gAMA value; 0 without one

    // One entry per pixel, rows top-down: the colour reduced to 8 bits and
    // passed through the gamma table (not the grey of colour type 4), and in
    // the fourth byte the pixel's alpha: its own for colour types 4 and 6,
    // its palette entry's tRNS value for colour type 3 (255 for an entry
    // past the chunk), 255 otherwise. The picture is kept in this one array
    // for the whole run, so it holds nothing else.
    std::vector<Pixel> pixels;
};

// Throws Failure naming the cause when the file is not a valid PNG, when its
// picture has more than kMaxPngPixels pixels (before anything is allocated
// for it), or when it does not fit in memory.
PngImage readPng(std::span<const std::uint8_t> file);

// What running out of memory for a picture of this size reports.
Failure pngPictureOutOfMemory(std::uint64_t width, std::uint64_t height);

}  // namespace kv528
