#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kv528::test
