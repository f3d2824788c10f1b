#pragma once
// The colour table of a capture bitmap of 8 bits a pixel or fewer: a fixed
// one whatever the system palette holds, so that copying the screen turns
// its colours into it. Black and white at 1 bit; the sixteen VGA colours at
// 4; at 8 three bits of red, three of green and two of blue (index
// rrrgggbb). Empty above 8 bits.

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

namespace kv528 {

inline std::vector<Pixel> screenColourTable(int bitsPerPixel) {
    const auto colour = [](int red, int green, int blue) {
        return Pixel{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                     static_cast<std::uint8_t>(red), 0};
    };
    std::vector<Pixel> colours;
    switch (bitsPerPixel) {
        case 1: return {colour(0, 0, 0), colour(255, 255, 255)};
        case 4: {
            const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
            for (const auto& [red, green, blue] : vga) {
                colours.push_back(colour(red, green, blue));
            }
            return colours;
        }
        case 8:
            for (int i = 0; i < 256; ++i) {
                colours.push_back(
                    colour(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3));
            }
            return colours;
        default: return colours;
    }
}

}  // namespace kv528
