#pragma once
// Windows bitmap files: the intermediate file that each capture writes and
// reads back before its JPEG replaces it.

#include <cstdint>
#include <span>
#include <vector>

#include "base/Bitmap.h"

namespace kv528 {

inline constexpr int kMaxBmpSide = 65535;

// Writes `pixels` as an uncompressed bitmap file at 32 or 24 bits per pixel:
// 14-byte file header, 40-byte information header, no colour table, rows
// from the bottom up, each padded to 4 bytes. At 32 bits the fourth byte of
// each pixel is written as it is. `out` is resized to the file and keeps its
// storage, so writing a same-sized file again allocates nothing.
// Throws Failure for another depth or a file too large for the format.
void writeBmpFile(BitmapView pixels, int bitsPerPixel, std::vector<std::uint8_t>& out);

// Reads an uncompressed 24- or 32-bit bitmap file, stored bottom-up or
// top-down, with a 40-, 108- or 124-byte information header, into `into`
// (whose storage is reused). 24-bit pixels get a fourth byte of 0. Throws
// Failure naming the cause for anything else, or for sizes the file does not
// hold; nothing is allocated before the pixel data is known to be present.
void readBmpFile(std::span<const std::uint8_t> file, Bitmap& into);

// The pixels of a 32-bit file as they lie in `file`, without a copy: rows
// top-down whichever way the file stores them (a bottom-up file gives a
// negative stride), each pixel's fourth byte as stored. Drawing through the
// view changes the file's bytes; `file` must outlive it. A valid file of
// another depth gives an empty view (read it with readBmpFile then); an
// invalid one throws the Failure that readBmpFile would.
BitmapView bmpPixelsInPlace(std::span<std::uint8_t> file);

}  // namespace kv528
