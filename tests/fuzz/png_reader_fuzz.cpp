// libFuzzer target: the PNG reader and the drawing of what it accepts. Any
// input must end in a picture or a Failure, never in a crash, a leak, an
// undefined operation, or an allocation beyond the pixel budget and what the
// image data present can inflate to.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Bitmap.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "base/Failure.h"

namespace {

// Mutations almost always break a chunk's CRC, and a CRC error ends the
// read at once; so each input is also read with every complete chunk's CRC
// made right, which lets the fuzzer reach the checks behind it.
std::vector<std::uint8_t> withCrcsRepaired(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    std::size_t position = 8;
    while (position + 12 <= file.size()) {
        const std::uint8_t* chunk = file.data() + position;
        const std::size_t length = (std::size_t{chunk[0]} << 24) | (std::size_t{chunk[1]} << 16) |
                                   (std::size_t{chunk[2]} << 8) | std::size_t{chunk[3]};
        if (length > file.size() - position - 12) {
            break;
        }
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, static_cast<uInt>(length + 4));
        std::uint8_t* out = file.data() + position + 8 + length;
        out[0] = static_cast<std::uint8_t>(crc >> 24);
        out[1] = static_cast<std::uint8_t>(crc >> 16);
        out[2] = static_cast<std::uint8_t>(crc >> 8);
        out[3] = static_cast<std::uint8_t>(crc);
        position += 12 + length;
    }
    return file;
}

void readAndDraw(std::span<const std::uint8_t> file) {
    try {
        // As start-up reads the watermark.
        const std::shared_ptr<const kv528::PngPicture> read = kv528::readPngPicture(file);
        const kv528::PngPicture& picture = *read;
        kv528::Bitmap target(37, 23, kv528::Pixel{10, 20, 30, 40});
        // Centred as a capture does it, then across the top-left corner and
        // the bottom-right one.
        picture.draw(target.view(), (target.width() - picture.width()) / 2,
                     (target.height() - picture.height()) / 2);
        picture.draw(target.view(), -picture.width() / 2, -picture.height() / 2);
        picture.draw(target.view(), target.width() - 3, target.height() - 2);
    } catch (const kv528::Failure&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAndDraw(std::span<const std::uint8_t>(data, size));
    const std::vector<std::uint8_t> repaired = withCrcsRepaired(data, size);
    readAndDraw(repaired);
    return 0;
}
