// The duplicated desktop into the bitmap file's rows: the screen as the
// player sees it at every rotation of the display, from surfaces whose rows
// are padded, into bitmaps larger and smaller than the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/DesktopRows.h"

namespace kv528::test {
namespace {

// The screen's own pixel at (x, y): no two pixels of a small screen alike.
std::uint32_t screenPixel(int x, int y) {
    return 0x01000000u * static_cast<std::uint32_t>(x + 7 * y) | 0x10000u * x | y;
}

// A picture as a grid of pixels, the top row first.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// One quarter turn counterclockwise: the right column becomes the top row.
Grid turnedCounterclockwise(const Grid& from) {
    Grid to{from.height, from.width, std::vector<std::uint32_t>(from.pixels.size())};
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            to.pixels[static_cast<std::size_t>((from.width - 1 - x) * to.width + y)] = from.at(x, y);
        }
    }
    return to;
}

// The surface the system would hand out for a screen W × H on a display
// turned clockwise by `rotation`: the screen turned back as many quarters,
// rows padded by `padBytes` of a byte no pixel has in its place.
std::vector<std::uint8_t> surfaceFor(int w, int h, SurfaceRotation rotation, std::size_t padBytes,
                                     SurfaceRows& rows) {
    Grid grid{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            grid.pixels.push_back(screenPixel(x, y));
        }
    }
    for (int quarter = 0; quarter < static_cast<int>(rotation); ++quarter) {
        grid = turnedCounterclockwise(grid);
    }
    rows.width = grid.width;
    rows.height = grid.height;
    rows.rowPitch = 4 * static_cast<std::size_t>(rows.width) + padBytes;
    std::vector<std::uint8_t> bytes(rows.rowPitch * static_cast<std::size_t>(rows.height), 0xEE);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            std::uint8_t* at =
                bytes.data() + rows.rowPitch * static_cast<std::size_t>(y) + 4 * static_cast<std::size_t>(x);
            for (int b = 0; b < 4; ++b) {
                at[b] = static_cast<std::uint8_t>(grid.at(x, y) >> (8 * b));
            }
        }
    }
    rows.data = bytes.data();
    return bytes;
}

std::uint32_t filePixel(const std::vector<std::uint8_t>& pixels, const BitmapFileLayout& layout, int x,
                        int y) {
    const std::uint8_t* at = pixels.data() +
                             layout.rowBytes() * static_cast<std::size_t>(layout.height - 1 - y) +
                             4 * static_cast<std::size_t>(x);
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

TEST(DesktopRows, TheBitmapHoldsTheScreenAsThePlayerSeesItAtEveryRotationAndPitch) {
    // A corner made tall the wrong way shows at once: 13 × 5 is not 5 × 13.
    constexpr int kWidth = 13;
    constexpr int kHeight = 5;
    const SurfaceRotation rotations[] = {SurfaceRotation::Identity, SurfaceRotation::Rotate90,
                                         SurfaceRotation::Rotate180, SurfaceRotation::Rotate270};
    for (const SurfaceRotation rotation : rotations) {
        for (const std::size_t pad : {std::size_t{0}, std::size_t{12}, std::size_t{200}}) {
            SCOPED_TRACE("rotation " + std::to_string(static_cast<int>(rotation)) + ", pad " +
                         std::to_string(pad));
            SurfaceRows rows;
            const std::vector<std::uint8_t> surface = surfaceFor(kWidth, kHeight, rotation, pad, rows);
            const ScreenExtent extent = screenOfSurface(rows, rotation);
            EXPECT_EQ(extent.width, kWidth);
            EXPECT_EQ(extent.height, kHeight);

            const BitmapFileLayout layout{kWidth, kHeight, 32};
            std::vector<std::uint8_t> pixels(layout.imageBytes(), 0);
            writeDesktopRows(rows, rotation, pixels.data(), layout);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(filePixel(pixels, layout, x, y), screenPixel(x, y)) << x << "," << y;
                }
            }
        }
    }
}

// A bitmap larger than the screen keeps what it holds beyond the screen
// (the caller's white); a smaller one takes the screen's top-left part.
TEST(DesktopRows, ABitmapOfAnotherSizeTakesTheScreenAsFarAsBothReach) {
    SurfaceRows rows;
    const std::vector<std::uint8_t> surface = surfaceFor(6, 4, SurfaceRotation::Rotate90, 8, rows);
    const struct { int width, height; } sizes[] = {{9, 7}, {3, 2}, {6, 7}, {9, 4}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const BitmapFileLayout layout{size.width, size.height, 32};
        std::vector<std::uint8_t> pixels(layout.imageBytes(), 0xFF);
        writeDesktopRows(rows, SurfaceRotation::Rotate90, pixels.data(), layout);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool onScreen = x < 6 && y < 4;
                EXPECT_EQ(filePixel(pixels, layout, x, y), onScreen ? screenPixel(x, y) : 0xFFFFFFFFu)
                    << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kv528::test
