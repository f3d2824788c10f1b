#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "assets/BuiltinAssets.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegDecoder.h"
#include "ui/Density.h"
#include "ui/PanelLayout.h"

namespace kv528::test {
namespace {

// The table gives every control its size; a picture control must be exactly
// the size of its picture, as a control sized by its picture would be, in
// every picture set at its own density. The watermark is in the 100 set only.
TEST(PanelLayout, EachPictureControlIsTheSizeOfItsPictureInEverySet) {
    const std::vector<int> scales(assets::pictureScales().begin(), assets::pictureScales().end());
    ASSERT_GT(scales.size(), 1u);
    EXPECT_EQ(scales.front(), 100);
    EXPECT_TRUE(std::adjacent_find(scales.begin(), scales.end(), std::greater_equal<>()) == scales.end())
        << "the sets ascend";
    for (const int percent : assets::pictureScales()) {
        const int dpi = percent * kBaseDpi / 100;
        int pictures = 0;
        for (const layout::ControlPlace& place : layout::kControls) {
            if (place.picture.empty() || (place.name == "ImgPngOne" && percent != 100)) {
                continue;
            }
            const assets::Bytes file = assets::picture(place.picture, percent);
            ASSERT_FALSE(file.empty())
                << place.name << ": no built-in picture " << place.picture << " at " << percent;
            Bitmap pixels;
            if (place.picture.ends_with(".bmp")) {
                readBmpFile(file, pixels);
            } else {
                pixels = decodeJpeg(file);
            }
            const Rect scaled = scaledRect(place.rect, dpi);
            EXPECT_EQ(pixels.width(), scaled.width) << place.name << " at " << percent;
            EXPECT_EQ(pixels.height(), scaled.height) << place.name << " at " << percent;
            ++pictures;
        }
        EXPECT_EQ(pictures, percent == 100 ? 10 : 9);  // every picture control of the window description
    }
    EXPECT_TRUE(assets::picture("watermark.jpg", 200).empty());
}

TEST(PanelLayout, UnknownControlNameIsRefused) {
    EXPECT_THROW(layout::place("btnNone"), std::out_of_range);
    EXPECT_TRUE(assets::picture("none.jpg").empty());
}

}  // namespace
}  // namespace kv528::test
