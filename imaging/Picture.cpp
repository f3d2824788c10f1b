#include "imaging/Picture.h"

#include <algorithm>
#include <cstring>

namespace kv528 {

void copyOpaque(const Bitmap& pixels, BitmapView target, int left, int top) {
    const ClipArea clip = clipArea(target, left, top, pixels.width(), pixels.height());
    if (clip.empty()) {
        return;
    }
    for (int y = clip.y0; y < clip.y1; ++y) {
        std::memcpy(&target.at(clip.x0, y), &pixels.at(clip.x0 - left, y - top),
                    static_cast<std::size_t>(clip.x1 - clip.x0) * sizeof(Pixel));
    }
}

void OpaquePicture::draw(BitmapView target, int left, int top) const {
    copyOpaque(pixels_, target, left, top);
}

}  // namespace kv528
