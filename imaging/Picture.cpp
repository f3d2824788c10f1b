#include "imaging/Picture.h"

#include <cstring>

namespace kv528 {

void copyOpaque(const Bitmap& pixels, BitmapView target, int left, int top) {
    forEachClippedRow(pixels, target, left, top, [](const Pixel* source, Pixel* out, std::size_t count) {
        std::memcpy(out, source, count * sizeof(Pixel));
    });
}

void OpaquePicture::draw(BitmapView target, int left, int top) const {
    copyOpaque(pixels_, target, left, top);
}

}  // namespace kv528
