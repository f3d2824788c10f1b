#include "imaging/Picture.h"

#include <algorithm>
#include <cstring>

namespace kv528 {

void OpaquePicture::draw(BitmapView target, int left, int top) const {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + pixels_.width(), target.width);
    const int y1 = std::min(top + pixels_.height(), target.height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        std::memcpy(&target.at(x0, y), &pixels_.at(x0 - left, y - top),
                    static_cast<std::size_t>(x1 - x0) * sizeof(Pixel));
    }
}

}  // namespace kv528
