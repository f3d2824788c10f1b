#include "imaging/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "JpegTestPictures.h"
#include "imaging/JpegEncoder.h"
#include "base/Failure.h"

namespace kv528::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixtures in the forms the capture encoder does not make: progressive, and
// grey. libjpeg's own error handling is enough here (valid input only).
Bytes encodeWithLibjpeg(const Bitmap& picture, bool progressive, bool grey) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    cinfo.input_components = grey ? 1 : 4;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width()) * 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Pixel p = picture.at(x, y);
            if (grey) {
                row[x] = p.green;
            } else {
                std::copy_n(&p.blue, 4, &row[static_cast<std::size_t>(x) * 4]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

Bytes captureOf(const Bitmap& picture) {
    Bytes file;
    encodeCaptureJpeg(picture.view(), file);
    return file;
}

TEST(JpegDecoderTest, ProgressiveFileGivesTheSamePixelsAsBaseline) {
    // Progressive coding only reorders the same quantised coefficients.
    const Bitmap source = test::screenLikePicture(97, 61);
    const Bitmap baseline = decodeJpeg(encodeWithLibjpeg(source, false, false));
    const Bitmap progressive = decodeJpeg(encodeWithLibjpeg(source, true, false));
    ASSERT_EQ(baseline.width(), 97);
    ASSERT_EQ(baseline.height(), 61);
    EXPECT_EQ(progressive, baseline);
    EXPECT_EQ(decodeJpeg(captureOf(source)), baseline);
}

TEST(JpegDecoderTest, PixelsAreBgrWithAZeroFourthByte) {
    // Halves of pure colours, large enough that chroma blur stays at the seam.
    Bitmap source(64, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            source.at(x, y) = x < 32 ? Pixel{0, 0, 255, 0} : Pixel{255, 0, 0, 0};  // red | blue
        }
    }
    const Bitmap back = decodeJpeg(captureOf(source));
    const Pixel red = back.at(4, 16);
    const Pixel blue = back.at(60, 16);
    EXPECT_GT(red.red, 240);
    EXPECT_LT(red.blue, 15);
    EXPECT_GT(blue.blue, 240);
    EXPECT_LT(blue.red, 15);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(back.at(x, y).extra, 0) << x << ", " << y;
        }
    }
}

TEST(JpegDecoderTest, GreyFileGivesEqualChannels) {
    const Bitmap source = test::smoothPicture(40, 30);
    const Bitmap back = decodeJpeg(encodeWithLibjpeg(source, false, true));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const Pixel p = back.at(x, y);
            ASSERT_TRUE(p.blue == p.green && p.green == p.red) << x << ", " << y;
            ASSERT_LE(std::abs(p.green - source.at(x, y).green), 4) << x << ", " << y;
        }
    }
}

TEST(JpegDecoderTest, BrokenFilesFailWithLibjpegsMessage) {
    const Bytes good = captureOf(test::screenLikePicture(64, 48));
    // The same data under other frame dimensions, as a damaged header would give.
    auto withSize = [&good](int width, int height) {
        Bytes file = good;
        for (std::size_t i = 0; i + 8 < file.size(); ++i) {
            if (file[i] == 0xFF && file[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
                file[i + 5] = static_cast<std::uint8_t>(height >> 8);
                file[i + 6] = static_cast<std::uint8_t>(height);
                file[i + 7] = static_cast<std::uint8_t>(width >> 8);
                file[i + 8] = static_cast<std::uint8_t>(width);
                break;
            }
        }
        return file;
    };
    Bytes scrambled = good;  // entropy data overwritten with markers
    for (std::size_t i = good.size() - 200; i < good.size() - 100; i += 2) {
        scrambled[i] = 0xFF;
        scrambled[i + 1] = 0xC8;
    }
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "Premature end"},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0}, "Not a JPEG file"},
        {"header only", Bytes(good.begin(), good.begin() + 300), "Premature end"},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 400), "Premature end"},
        {"wider than libjpeg allows", withSize(65535, 48), "65500"},
        {"more pixels than we allocate", withSize(10000, 10000), "too large"},
        {"scrambled data", scrambled, "Corrupt JPEG data"},
    };
    for (const Case& c : cases) {
        try {
            decodeJpeg(c.file);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Failure& failure) {
            const std::string message = failure.what();
            EXPECT_FALSE(message.empty()) << c.name;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
    }
}

}  // namespace
}  // namespace kv528::test
