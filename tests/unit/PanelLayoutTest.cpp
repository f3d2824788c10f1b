#include <gtest/gtest.h>

#include "assets/BuiltinAssets.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegDecoder.h"
#include "ui/PanelLayout.h"

namespace kv528::testing {
namespace {

// The table gives every control its size; a picture control must be exactly
// the size of its picture, as a control sized by its picture would be.
TEST(PanelLayout, EachPictureControlIsTheSizeOfItsPicture) {
    int pictures = 0;
    for (const layout::ControlPlace& place : layout::kControls) {
        if (place.picture.empty()) {
            continue;
        }
        const assets::Bytes file = assets::picture(place.picture);
        ASSERT_FALSE(file.empty()) << place.name << ": no built-in picture " << place.picture;
        Bitmap pixels;
        if (place.picture.ends_with(".bmp")) {
            readBmpFile(file, pixels);
        } else {
            pixels = decodeJpeg(file);
        }
        EXPECT_EQ(pixels.width(), place.rect.width) << place.name;
        EXPECT_EQ(pixels.height(), place.rect.height) << place.name;
        ++pictures;
    }
    EXPECT_EQ(pictures, 10);  // every picture control of the window description
}

TEST(PanelLayout, UnknownControlNameIsRefused) {
    EXPECT_THROW(layout::place("btnNone"), std::out_of_range);
    EXPECT_TRUE(assets::picture("none.jpg").empty());
}

}  // namespace
}  // namespace kv528::testing
