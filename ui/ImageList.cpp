#include "ui/ImageList.h"

#include <algorithm>

namespace kv528 {

namespace {
bool isTransparent(const Pixel& p) { return p.red == 255 && p.green == 255 && p.blue == 255; }
}  // namespace

void ImageList::draw(int index, Bitmap& target) const {
    const Bitmap& source = picture(index);
    const int width = std::min(source.width(), target.width());
    const int height = std::min(source.height(), target.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& p = source.at(x, y);
            if (!isTransparent(p)) {
                target.at(x, y) = Pixel{p.blue, p.green, p.red, 0};
            }
        }
    }
}

}  // namespace kv528
