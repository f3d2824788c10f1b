#pragma once
// The duplicated desktop's pixels into the bitmap file's rows. The surface
// the system hands out is in the display's own orientation; on a display
// turned to portrait (or upside down) the screen the player sees is that
// surface turned clockwise by the display's rotation ("DXGI_OUTDUPL_DESC
// structure", "DXGI_MODE_ROTATION enumeration"). The file's rows run from
// the bottom of the screen up, 32 bits a pixel, blue, green, red and a
// fourth byte, as the surface's pixels are.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/BitmapFileLayout.h"

namespace kv528 {

// The clockwise turn from the surface to the screen.
enum class SurfaceRotation { Identity, Rotate90, Rotate180, Rotate270 };

// 32-bit pixels, the top row first; `rowPitch` bytes from one row to the
// next, at least 4 × width (the system pads rows as its memory wants).
struct SurfaceRows {
    const std::uint8_t* data = nullptr;
    std::size_t rowPitch = 0;
    int width = 0;
    int height = 0;
};

struct ScreenExtent {
    int width = 0;
    int height = 0;
};

// The screen a surface shows: turned a quarter, it is as wide as the surface
// is high.
inline ScreenExtent screenOfSurface(const SurfaceRows& surface, SurfaceRotation rotation) {
    const bool quarter = rotation == SurfaceRotation::Rotate90 || rotation == SurfaceRotation::Rotate270;
    return quarter ? ScreenExtent{surface.height, surface.width}
                   : ScreenExtent{surface.width, surface.height};
}

// Writes the screen into the rows of a 32-bit bitmap file's pixels (from
// layout.pixelOffset() of the file), as far as both the bitmap and the
// screen reach; the rest of the bitmap is left as it is.
inline void writeDesktopRows(const SurfaceRows& surface, SurfaceRotation rotation, std::uint8_t* pixels,
                             const BitmapFileLayout& layout) {
    const ScreenExtent screen = screenOfSurface(surface, rotation);
    const int width = std::min(layout.width, screen.width);
    const int height = std::min(layout.height, screen.height);
    if (width <= 0 || height <= 0 || layout.bitsPerPixel != 32) {
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(layout.rowBytes());
    const auto fileRow = [&](int y) {
        return pixels + rowBytes * static_cast<std::size_t>(layout.height - 1 - y);
    };
    const auto surfacePixel = [&](int x, int y) {
        return surface.data + surface.rowPitch * static_cast<std::size_t>(y) +
               4 * static_cast<std::size_t>(x);
    };
    if (rotation == SurfaceRotation::Identity) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(fileRow(y), surfacePixel(0, y), 4 * static_cast<std::size_t>(width));
        }
        return;
    }
    // Screen pixel (x, y) of a screen W wide and H high comes from the
    // surface at: turned 90°, (y, W − 1 − x); 180°, (W − 1 − x, H − 1 − y);
    // 270°, (H − 1 − y, x).
    for (int y = 0; y < height; ++y) {
        std::uint8_t* to = fileRow(y);
        for (int x = 0; x < width; ++x, to += 4) {
            const std::uint8_t* from = nullptr;
            switch (rotation) {
                case SurfaceRotation::Rotate90: from = surfacePixel(y, screen.width - 1 - x); break;
                case SurfaceRotation::Rotate180:
                    from = surfacePixel(screen.width - 1 - x, screen.height - 1 - y);
                    break;
                default: from = surfacePixel(screen.height - 1 - y, x); break;
            }
            std::memcpy(to, from, 4);
        }
    }
}

}  // namespace kv528
