// libFuzzer target: the bitmap file reader. Whatever it accepts must also
// survive a round trip through the writer unchanged.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "imaging/BmpFile.h"
#include "base/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv528::Bitmap pixels;
    try {
        kv528::readBmpFile(std::span<const std::uint8_t>(data, size), pixels);
    } catch (const kv528::Failure&) {
        return 0;
    }
    std::vector<std::uint8_t> file;
    kv528::writeBmpFile(pixels.view(), 32, file);
    kv528::Bitmap again;
    kv528::readBmpFile(file, again);
    if (!(again == pixels)) {
        __builtin_trap();
    }
    return 0;
}
