#include <gtest/gtest.h>

#include <iterator>

#include "base/Bitmap.h"
#include "ui/ImageList.h"

namespace kv528::test {
namespace {

// Pure white in a list picture is transparent: those points keep whatever the
// button showed there before.
TEST(ImageListMask, TransparentPointsKeepThePreviousColour) {
    const Pixel white{255, 255, 255, 0};
    const Pixel blue{200, 0, 0, 0};
    const Pixel green{0, 200, 0, 0};
    const Pixel grey{128, 128, 128, 0};
    Bitmap pausePicture(3, 1, blue);
    pausePicture.at(1, 0) = white;
    Bitmap startPicture(3, 1, green);
    startPicture.at(2, 0) = white;
    const ImageList list(pausePicture, startPicture);

    Bitmap button(3, 1, grey);
    list.draw(ImageList::kStart, button);
    EXPECT_EQ(button.at(0, 0), green);
    EXPECT_EQ(button.at(1, 0), green);
    EXPECT_EQ(button.at(2, 0), grey);
    list.draw(ImageList::kPause, button);
    EXPECT_EQ(button.at(0, 0), blue);
    EXPECT_EQ(button.at(1, 0), green);  // kept from the start picture
    EXPECT_EQ(button.at(2, 0), blue);
    EXPECT_EQ(button.width(), 3);
}

// Only white in all three channels is a hole: a colour with one or two
// channels at 255 (red, yellow, cyan, ...) is drawn.
TEST(ImageListMask, OnlyPureWhiteIsTransparent) {
    const Pixel grey{128, 128, 128, 0};
    const Pixel colours[] = {{0, 0, 255, 0},     {0, 255, 255, 0},   {255, 0, 255, 0},  {255, 255, 0, 0},
                             {255, 255, 254, 0}, {254, 255, 255, 0}, {255, 254, 255, 0}};
    Bitmap picture(static_cast<int>(std::size(colours)) + 1, 1, Pixel{255, 255, 255, 0});
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        picture.at(static_cast<int>(i), 0) = colours[i];
    }
    const ImageList list(picture, picture);
    Bitmap button(picture.width(), 1, grey);
    list.draw(ImageList::kPause, button);
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        EXPECT_EQ(button.at(static_cast<int>(i), 0), colours[i]) << "colour " << i;
    }
    EXPECT_EQ(button.at(picture.width() - 1, 0), grey);  // the white one
}

}  // namespace
}  // namespace kv528::test
