#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/Bitmap.h"
#include "imaging/Resample.h"

namespace kv528::test {
namespace {

TEST(Resample, SmallerAveragesLargerInterpolatesAndNothingLeavesTheSourceRange) {
    Bitmap stripes(8, 2);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 2; ++y) {
            stripes.at(x, y) = x % 2 == 0 ? Pixel{0, 100, 200, 0} : Pixel{100, 200, 250, 0};
        }
    }
    // Half the width: every target pixel takes both stripes alike.
    const Bitmap half = resampled(stripes, 4, 1);
    for (int x = 1; x < 3; ++x) {
        EXPECT_EQ(half.at(x, 0), (Pixel{50, 150, 225, 0})) << x;
    }
    // Any size: every channel stays within what the source holds.
    for (const auto& [w, h] : {std::pair{3, 1}, std::pair{5, 3}, std::pair{11, 4}, std::pair{16, 4}}) {
        const Bitmap out = resampled(stripes, w, h);
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Pixel& p = out.at(x, y);
                EXPECT_TRUE(p.blue <= 100 && p.green >= 100 && p.green <= 200 && p.red >= 200 && p.red <= 250)
                    << w << "x" << h << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(resampled(stripes, 8, 2), stripes);
}

// The filter treats left and right, top and bottom alike: the picture
// turned half round gives the result turned half round. A filter shifted by
// part of a pixel does not (the control pictures would move by it).
TEST(Resample, PictureTurnedHalfRoundGivesTheResultTurnedHalfRound) {
    const int width = 16;
    const int height = 10;
    Bitmap ramp(width, height);
    Bitmap turned(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p{static_cast<std::uint8_t>(x * 15), static_cast<std::uint8_t>(y * 25),
                          static_cast<std::uint8_t>(x * 7 + y * 11), 0};
            ramp.at(x, y) = p;
            turned.at(width - 1 - x, height - 1 - y) = p;
        }
    }
    // As between the sets of control pictures (200 % to 175 %, 150 % to
    // 125 %), halving, and larger.
    for (const auto& [w, h] : {std::pair{14, 9}, {13, 8}, {8, 5}, {5, 3}, {19, 13}}) {
        const Bitmap a = resampled(ramp, w, h);
        const Bitmap b = resampled(turned, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Pixel& p = a.at(x, y);
                const Pixel& q = b.at(w - 1 - x, h - 1 - y);
                // Rounding may differ by one where the sums meet in another order.
                EXPECT_TRUE(std::abs(p.blue - q.blue) <= 1 && std::abs(p.green - q.green) <= 1 &&
                            std::abs(p.red - q.red) <= 1)
                    << w << "x" << h << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace kv528::test
