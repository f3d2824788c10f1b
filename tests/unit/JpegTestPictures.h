#pragma once
// Pictures for the JPEG tests, drawn by code so that no binary fixture is needed.

#include <cstdint>

#include "base/Bitmap.h"

namespace kv528::test {

// Something like a screen: a colour gradient with window-like blocks, thin
// text-like strokes and a little noise, so every part of the encoder has work.
inline Bitmap screenLikePicture(int width, int height) {
    Bitmap pixels(width, height);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const auto jitter = static_cast<int>((noise >> 16) % 9) - 4;
            auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            Pixel p{clamp(x * 255 / (width + 1) + jitter), clamp(y * 255 / (height + 1) + jitter),
                    clamp((x + y) % 256 + jitter), 0x5A};
            if ((x / 37 + y / 23) % 5 == 0) {
                p = Pixel{30, 160, 220, 0};
            }
            if (y % 11 == 3 && (x / 3) % 4 != 0) {
                p = Pixel{0, 0, 0, 0xFF};
            }
            pixels.at(x, y) = p;
        }
    }
    return pixels;
}

// Smooth colour ramps in three directions: any swap or flip of channels or
// rows shows as a large error after a JPEG round trip.
inline Bitmap smoothPicture(int width, int height) {
    Bitmap pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.at(x, y) = Pixel{static_cast<std::uint8_t>(20 + 200 * y / height),
                                    static_cast<std::uint8_t>(40 + 150 * (x + y) / (width + height)),
                                    static_cast<std::uint8_t>(230 - 200 * x / width), 0};
        }
    }
    return pixels;
}

}  // namespace kv528::test
