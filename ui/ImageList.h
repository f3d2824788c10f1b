#pragma once
// The pause button's two pictures, each with a mask in which exactly the
// pure-white pixels are transparent.

#include <array>

#include "base/Bitmap.h"

namespace kv528 {

class ImageList {
public:
    static constexpr int kPause = 0;
    static constexpr int kStart = 1;

    ImageList() = default;
    ImageList(Bitmap pausePicture, Bitmap startPicture)
        : pictures_{std::move(pausePicture), std::move(startPicture)} {}

    // Draws picture `index` at (0, 0) through its mask: opaque points take the
    // picture's colour, transparent ones keep what the target had there. The
    // target is neither resized nor cleared first.
    void draw(int index, Bitmap& target) const;

    const Bitmap& picture(int index) const { return pictures_[static_cast<std::size_t>(index)]; }

private:
    std::array<Bitmap, 2> pictures_;
};

}  // namespace kv528
