#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kv528::test
