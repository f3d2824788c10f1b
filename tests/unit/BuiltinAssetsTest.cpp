// The pictures built into the program decode, and have the sizes and kinds the window
// description expects of them.

#include "assets/BuiltinAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace kv528::test {
namespace {

using kv528::assets::Bytes;

struct JpegResult {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool progressive = false;
    char message[JMSG_LENGTH_MAX] = {};
};

struct JumpingErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(cinfo->err)->jump, 1);
}

// Decodes every scanline. Only plain locals here: the error path longjmps across them.
void decodeJpeg(const std::uint8_t* data, std::size_t size, JpegResult& result) {
    jpeg_decompress_struct cinfo;
    JumpingErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jumpOnError;
    if (setjmp(err.jump)) {
        (*cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&cinfo), result.message);
        jpeg_destroy_decompress(&cinfo);
        result.ok = false;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    result.progressive = jpeg_has_multiple_scans(&cinfo) != 0;
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, row, 1);
    }
    result.width = static_cast<int>(cinfo.output_width);
    result.height = static_cast<int>(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    result.ok = true;
}

std::uint32_t le32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t le16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
    bool pureWhite() const { return r == 255 && g == 255 && b == 255; }
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
    }
};

// An uncompressed 24- or 32-bit Windows bitmap file, pixels read top row first.
struct BmpPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<Rgb> pixels;
};

BmpPicture readBmp(Bytes b) {
    BmpPicture bmp;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        ADD_FAILURE() << "not a bitmap file";
        return bmp;
    }
    EXPECT_EQ(le32(b, 2), b.size()) << "file size field";
    const std::size_t offset = le32(b, 10);
    EXPECT_GE(le32(b, 14), 40u) << "info header size";
    bmp.width = static_cast<std::int32_t>(le32(b, 18));
    const auto rawHeight = static_cast<std::int32_t>(le32(b, 22));
    bmp.height = rawHeight < 0 ? -rawHeight : rawHeight;
    bmp.bitsPerPixel = le16(b, 28);
    const std::uint32_t compression = le32(b, 30);
    EXPECT_TRUE(compression == 0 || (compression == 3 && bmp.bitsPerPixel == 32))
        << "compression " << compression;
    if (bmp.bitsPerPixel != 24 && bmp.bitsPerPixel != 32) {
        ADD_FAILURE() << bmp.bitsPerPixel << " bits a pixel";
        return bmp;
    }
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bmp.bitsPerPixel) / 8;
    const std::size_t stride = (static_cast<std::size_t>(bmp.width) * bytesPerPixel + 3) / 4 * 4;
    if (offset + stride * static_cast<std::size_t>(bmp.height) > b.size()) {
        ADD_FAILURE() << "pixel rows run past the end of the file";
        return bmp;
    }
    for (int y = 0; y < bmp.height; ++y) {
        const int fileRow = rawHeight < 0 ? y : bmp.height - 1 - y;
        const std::size_t rowStart = offset + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < bmp.width; ++x) {
            const std::size_t p = rowStart + static_cast<std::size_t>(x) * bytesPerPixel;
            bmp.pixels.push_back({b[p + 2], b[p + 1], b[p]});
        }
    }
    return bmp;
}

enum class Kind { Jpeg, ProgressiveJpeg, Bmp24, Bmp };

struct PictureCase {
    const char* fileName;
    Kind kind;
    int width;
    int height;
};

const std::array<PictureCase, 12> pictureCases{{
    {"image1_panel.jpg", Kind::Jpeg, 400, 140},          // Image1
    {"close.jpg", Kind::Jpeg, 15, 13},                   // ImgClose
    {"help.jpg", Kind::Jpeg, 15, 13},                    // ImgHelp
    {"min.jpg", Kind::Jpeg, 15, 13},                     // ImgMin
    {"start_capture.jpg", Kind::Jpeg, 83, 21},           // btnScreen, 开始截图
    {"choose.jpg", Kind::Jpeg, 59, 18},                  // imgSavePath, 选择
    {"banner.jpg", Kind::Jpeg, 258, 66},                 // ImgWeb
    {"exit.jpg", Kind::Jpeg, 44, 19},                    // btnClose, 退出
    {"pause.bmp", Kind::Bmp24, 44, 19},                  // btnPause, 暂停
    {"watermark.jpg", Kind::ProgressiveJpeg, 635, 160},  // ImgPngOne
    {"list_pause.bmp", Kind::Bmp, 44, 19},               // ImgList 0, 暂停
    {"list_start.bmp", Kind::Bmp, 44, 19},               // ImgList 1, 开始
}};

TEST(BuiltinAssetsTest, EveryPictureDecodesWithItsKindAndSize) {
    for (const PictureCase& c : pictureCases) {
        SCOPED_TRACE(c.fileName);
        const Bytes bytes = kv528::assets::picture(c.fileName);
        ASSERT_FALSE(bytes.empty());
        if (c.kind == Kind::Jpeg || c.kind == Kind::ProgressiveJpeg) {
            JpegResult jpeg;
            decodeJpeg(bytes.data(), bytes.size(), jpeg);
            ASSERT_TRUE(jpeg.ok) << jpeg.message;
            EXPECT_EQ(jpeg.width, c.width);
            EXPECT_EQ(jpeg.height, c.height);
            EXPECT_EQ(jpeg.progressive, c.kind == Kind::ProgressiveJpeg);
        } else {
            const BmpPicture bmp = readBmp(bytes);
            EXPECT_EQ(bmp.width, c.width);
            EXPECT_EQ(bmp.height, c.height);
            if (c.kind == Kind::Bmp24) {
                EXPECT_EQ(bmp.bitsPerPixel, 24);
            }
        }
    }
}

TEST(BuiltinAssetsTest, ListPicturesAreMostlyOpaqueAndPicture0MatchesThePauseButton) {
    const BmpPicture pause = readBmp(kv528::assets::picture("pause.bmp"));
    const BmpPicture list0 = readBmp(kv528::assets::picture("list_pause.bmp"));
    const BmpPicture list1 = readBmp(kv528::assets::picture("list_start.bmp"));
    ASSERT_EQ(pause.pixels.size(), 44u * 19u);
    ASSERT_EQ(list0.pixels.size(), pause.pixels.size());
    ASSERT_EQ(list1.pixels.size(), pause.pixels.size());

    // Pure white is a hole in an image-list picture; a picture drawn on a white ground
    // would leave the old button showing through.
    for (const BmpPicture* list : {&list0, &list1}) {
        std::size_t holes = 0;
        for (const Rgb& px : list->pixels) {
            holes += px.pureWhite() ? 1 : 0;
        }
        EXPECT_LT(holes, list->pixels.size() / 20);
    }
    for (std::size_t i = 0; i < pause.pixels.size(); ++i) {
        if (!list0.pixels[i].pureWhite()) {
            ASSERT_EQ(list0.pixels[i], pause.pixels[i]) << "pixel " << i % 44 << ", " << i / 44;
        }
    }
    EXPECT_NE(list0.pixels, list1.pixels) << "the start picture must differ from the pause picture";
}

std::vector<std::uint8_t> readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(KV528_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 32 × 32, 256-colour picture comes first; the sizes a current Windows
// shows follow in true colour, the largest as a PNG.
TEST(BuiltinAssetsTest, ProgramIconHasThe256ColourPictureFirstThenTheCommonSizes) {
    const std::vector<std::uint8_t> file = readSourceFile("assets/kv528.ico");
    ASSERT_GE(file.size(), 6u + 16u + 40u);
    const Bytes ico(file);
    EXPECT_EQ(le16(ico, 0), 0);  // reserved
    EXPECT_EQ(le16(ico, 2), 1);  // icon
    const std::size_t count = le16(ico, 4);
    ASSERT_EQ(count, 7u);
    ASSERT_GE(ico.size(), 6 + 16 * count);

    struct Entry {
        int size;
        int bits;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 16 * i;
        const int size = ico[at] == 0 ? 256 : ico[at];
        EXPECT_EQ(ico[at + 1], ico[at]) << "entry " << i << " is square";
        const std::uint32_t imageSize = le32(ico, at + 8);
        const std::uint32_t imageOffset = le32(ico, at + 12);
        ASSERT_LE(std::size_t{imageOffset} + imageSize, ico.size()) << "entry " << i;
        const Bytes image = ico.subspan(imageOffset, imageSize);
        if (size == 256) {
            ASSERT_GE(image.size(), 24u);
            EXPECT_EQ(image[1], 'P');  // a PNG: its header gives the size
            EXPECT_EQ(std::uint32_t{image[18]} << 8 | image[19], 256u);
            EXPECT_EQ(std::uint32_t{image[22]} << 8 | image[23], 256u);
            entries.push_back({size, le16(ico, at + 6)});
            continue;
        }
        // BITMAPINFOHEADER: double height for colour + mask, then the pixels
        // and the 1-bit AND mask.
        const int bits = le16(image, 14);
        EXPECT_EQ(le32(image, 0), 40u);
        EXPECT_EQ(le32(image, 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(le32(image, 8), static_cast<std::uint32_t>(2 * size));
        const std::uint32_t palette = bits == 8 ? 256u * 4u : 0u;
        const std::uint32_t maskRow = (static_cast<std::uint32_t>(size) + 31) / 32 * 4;
        EXPECT_EQ(imageSize, 40u + palette + static_cast<std::uint32_t>(size * size * bits / 8) +
                                 maskRow * static_cast<std::uint32_t>(size))
            << "entry " << i;
        entries.push_back({size, bits});
    }
    EXPECT_EQ(entries,
              (std::vector<Entry>{{32, 8}, {16, 32}, {24, 32}, {32, 32}, {48, 32}, {64, 32}, {256, 32}}));
}

TEST(BuiltinAssetsTest, SampleWatermarkIsAPngWithAlpha) {
    const std::vector<std::uint8_t> file = readSourceFile("assets/kv528.dll");
    ASSERT_GE(file.size(), 33u);
    const std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(file[25], 6) << "colour type: truecolour with alpha";
}

}  // namespace
}  // namespace kv528::test
