#include "tests/unit/BmpFixtures.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/BitmapFileLayout.h"
#include "base/Failure.h"
#include "imaging/BmpFile.h"

namespace kv528::test {

void writeBmpFile(BitmapView pixels, int bitsPerPixel, std::vector<std::uint8_t>& out) {
    if (bitsPerPixel != 32 && bitsPerPixel != 24) {
        throw Failure("Cannot write a bitmap file at " + std::to_string(bitsPerPixel) + " bits per pixel");
    }
    const BitmapFileLayout layout{pixels.empty() ? 0 : pixels.width, pixels.empty() ? 0 : pixels.height,
                                  bitsPerPixel};
    if (layout.fileBytes() > std::numeric_limits<std::uint32_t>::max()) {
        throw Failure("Picture too large for a bitmap file");
    }
    out.resize(static_cast<std::size_t>(layout.fileBytes()));
    writeBmpHeaders(out, layout);

    const auto stride = static_cast<std::size_t>(layout.rowBytes());
    for (int y = 0; y < layout.height; ++y) {
        std::uint8_t* to =
            out.data() + layout.pixelOffset() + stride * static_cast<std::size_t>(layout.height - 1 - y);
        const Pixel* from = pixels.row(y);
        if (bitsPerPixel == 32) {
            std::memcpy(to, from, stride);
            continue;
        }
        for (int x = 0; x < layout.width; ++x) {
            to[0] = from[x].blue;
            to[1] = from[x].green;
            to[2] = from[x].red;
            to += 3;
        }
        for (std::size_t pad = static_cast<std::size_t>(layout.width) * 3; pad < stride; ++pad) {
            *to++ = 0;
        }
    }
}

}  // namespace kv528::test
