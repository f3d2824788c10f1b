#pragma once
// Windows bitmap files: the intermediate file that each capture writes and
// reads back before its JPEG replaces it.

#include <cstdint>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "base/BitmapFileLayout.h"

namespace kv528 {

inline constexpr int kMaxBmpSide = 65535;

// Fills in the file header and the 40-byte information header at the start
// of `file`, which holds a whole bitmap file of `layout` (its colour table
// and pixels already in place): "BM", the file size, pixels at the layout's
// offset, the height positive (bottom row first), one plane, no compression,
// the image size, no resolutions, no count of colours. Throws Failure for a
// depth the format cannot hold, a file too large for it or a `file` of
// another size than the layout's.
void writeBmpHeaders(std::span<std::uint8_t> file, const BitmapFileLayout& layout);

// Reads an uncompressed bitmap file of 1, 4, 8 (through its colour table),
// 16 (five bits each of red, green and blue), 24 or 32 bits per pixel,
// stored bottom-up or top-down, with a 40-, 108- or 124-byte information
// header, into `into` (whose storage is reused). Pixels below 32 bits get a
// fourth byte of 0; five-bit values are widened by repeating their top bits,
// so that white stays white; a colour index beyond the table reads as black.
// Throws Failure naming the cause for anything else, or for sizes the file
// does not hold; nothing is allocated before the pixel data is known to be
// present.
void readBmpFile(std::span<const std::uint8_t> file, Bitmap& into);

// The pixels of a 32-bit file as they lie in `file`, without a copy: rows
// top-down whichever way the file stores them (a bottom-up file gives a
// negative stride), each pixel's fourth byte as stored. Drawing through the
// view changes the file's bytes; `file` must outlive it. A valid file of
// another depth gives an empty view (read it with readBmpFile then); an
// invalid one throws the Failure that readBmpFile would.
BitmapView bmpPixelsInPlace(std::span<std::uint8_t> file);

}  // namespace kv528
