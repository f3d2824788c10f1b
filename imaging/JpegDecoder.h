#pragma once
// Reads a JPEG file (baseline or progressive) into 32-bit pixels: the
// pictures built into the window.

#include <cstdint>
#include <span>

#include "base/Bitmap.h"

namespace kv528 {

inline constexpr int kMaxJpegSide = 65535;
// A few hundred bytes can claim 65535 x 65535 pixels; the pixels are only
// allocated up to this many (a 256 MiB bitmap).
inline constexpr long long kMaxJpegPixels = 8192LL * 8192LL;

// Throws Failure with libjpeg's message when the file is broken, truncated
// included, and a Failure of our own when it names a side longer than
// kMaxJpegSide or more than kMaxJpegPixels pixels. The fourth byte of each
// pixel is 0, as in a Bitmap made here.
Bitmap decodeJpeg(std::span<const std::uint8_t> file);

}  // namespace kv528
