#pragma once
// Bitmap files written from pixels, for the reader's tests and the fuzzer's
// seeds. The program never writes one this way: its screen bitmap already
// lies in memory as its file, and the capture fills in only the headers.

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

namespace kv528::test {

// Writes `pixels` as a bitmap file at 32 or 24 bits per pixel (headers as
// above, no colour table). At 32 bits the fourth byte of each pixel is
// written as it is. `out` is resized to the file and keeps its storage, so
// writing a same-sized file again allocates nothing. Throws Failure for
// another depth or a file too large for the format.
void writeBmpFile(BitmapView pixels, int bitsPerPixel, std::vector<std::uint8_t>& out);

}  // namespace kv528::test
