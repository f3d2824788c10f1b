#include "imaging/JpegEncoder.h"
#include "tests/reference/BareJpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "JpegTestPictures.h"
#include "imaging/JpegDecoder.h"
#include "base/Failure.h"

namespace kv528::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Segment {
    std::uint8_t marker;  // the byte after 0xFF
    Bytes body;           // without the length field
};

struct ParsedJpeg {
    std::vector<Segment> segments;  // SOI up to SOS, then EOI
    std::size_t entropyBytes = 0;
    int restartMarkers = 0;
    bool endsWithEoi = false;
};

// Splits a JPEG file into its marker segments; stops at the first problem
// with a test failure rather than reading out of bounds.
ParsedJpeg parse(const Bytes& file) {
    ParsedJpeg parsed;
    std::size_t at = 0;
    auto fail = [&](const std::string& why) {
        ADD_FAILURE() << why << " at byte " << at;
        return parsed;
    };
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) {
        return fail("no SOI");
    }
    parsed.segments.push_back({0xD8, {}});
    at = 2;
    while (true) {
        if (at + 4 > file.size() || file[at] != 0xFF) {
            return fail("expected a marker segment");
        }
        const std::uint8_t marker = file[at + 1];
        const std::size_t length = static_cast<std::size_t>(file[at + 2] << 8 | file[at + 3]);
        if (length < 2 || at + 2 + length > file.size()) {
            return fail("bad segment length");
        }
        parsed.segments.push_back({marker, Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)});
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    // Entropy-coded data: 0xFF is followed by a stuffed 0 or by a marker.
    while (at + 1 < file.size()) {
        if (file[at] == 0xFF && file[at + 1] != 0x00) {
            if (file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7) {
                ++parsed.restartMarkers;
                at += 2;
                continue;
            }
            break;
        }
        ++at;
        ++parsed.entropyBytes;
    }
    parsed.endsWithEoi = at + 2 == file.size() && file[at] == 0xFF && file[at + 1] == 0xD9;
    if (parsed.endsWithEoi) {
        parsed.segments.push_back({0xD9, {}});
    }
    return parsed;
}

// ITU-T T.81 Annex K, tables K.1 and K.2, in natural (row by row) order.
// clang-format off
constexpr int kLuminanceK1[64] = {
     16,  11,  10,  16,  24,  40,  51,  61,
     12,  12,  14,  19,  26,  58,  60,  55,
     14,  13,  16,  24,  40,  57,  69,  56,
     14,  17,  22,  29,  51,  87,  80,  62,
     18,  22,  37,  56,  68, 109, 103,  77,
     24,  35,  55,  64,  81, 104, 113,  92,
     49,  64,  78,  87, 103, 121, 120, 101,
     72,  92,  95,  98, 112, 100, 103,  99,
};
constexpr int kChrominanceK2[64] = {
     17,  18,  24,  47,  99,  99,  99,  99,
     18,  21,  26,  66,  99,  99,  99,  99,
     24,  26,  56,  99,  99,  99,  99,  99,
     47,  66,  99,  99,  99,  99,  99,  99,
     99,  99,  99,  99,  99,  99,  99,  99,
     99,  99,  99,  99,  99,  99,  99,  99,
     99,  99,  99,  99,  99,  99,  99,  99,
     99,  99,  99,  99,  99,  99,  99,  99,
};
// clang-format on

// Natural index of each zigzag position, walking the anti-diagonals.
std::vector<int> zigzagOrder() {
    std::vector<int> order;
    for (int sum = 0; sum <= 14; ++sum) {
        for (int i = 0; i <= sum; ++i) {
            const int row = sum % 2 == 0 ? sum - i : i;
            const int col = sum - row;
            if (row < 8 && col < 8) {
                order.push_back(row * 8 + col);
            }
        }
    }
    return order;
}

// The DQT body of one table at quality 90, in zigzag order.
Bytes expectedQuantTable(int id, const int (&basic)[64]) {
    Bytes body{static_cast<std::uint8_t>(id)};  // 8-bit precision, table id
    for (const int natural : zigzagOrder()) {
        const int scaled = (basic[natural] * 20 + 50) / 100;
        body.push_back(static_cast<std::uint8_t>(scaled < 1 ? 1 : scaled > 255 ? 255 : scaled));
    }
    return body;
}

void appendRange(Bytes& values, int first, int last) {
    for (int v = first; v <= last; ++v) {
        values.push_back(static_cast<std::uint8_t>(v));
    }
}

// A DHT body: class and id, 16 code counts, the symbols (T.81 K.3 to K.6).
Bytes expectedHuffmanTable(int tableClass, int id) {
    Bytes body{static_cast<std::uint8_t>(tableClass << 4 | id)};
    Bytes counts;
    Bytes values;
    if (tableClass == 0) {
        counts = id == 0 ? Bytes{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}
                         : Bytes{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
        appendRange(values, 0, 11);
    } else if (id == 0) {
        counts = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
        values = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
                  0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
                  0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
                  0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A};
        for (const int high : {0x40, 0x50, 0x60, 0x70, 0x80}) {
            appendRange(values, high + 3, high + 10);
        }
        for (const int high : {0x90, 0xA0, 0xB0, 0xC0, 0xD0}) {
            appendRange(values, high + 2, high + 10);
        }
        appendRange(values, 0xE1, 0xEA);
        appendRange(values, 0xF1, 0xFA);
    } else {
        counts = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
        values = {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
                  0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
                  0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18,
                  0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A};
        for (const int high : {0x40, 0x50, 0x60, 0x70}) {
            appendRange(values, high + 3, high + 10);
        }
        for (const int high : {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0}) {
            appendRange(values, high + 2, high + 10);
        }
    }
    int total = 0;
    for (const std::uint8_t count : counts) {
        total += count;
    }
    EXPECT_EQ(static_cast<std::size_t>(total), values.size()) << "table " << tableClass << "/" << id;
    body.insert(body.end(), counts.begin(), counts.end());
    body.insert(body.end(), values.begin(), values.end());
    return body;
}

Bytes big16(int value) { return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(JpegEncoderTest, CaptureHasExactlyTheBaselineJfifSegmentsInOrder) {
    const Bitmap picture = test::screenLikePicture(1023, 767);
    Bytes file;
    encodeCaptureJpeg(picture.view(), file);
    const ParsedJpeg parsed = parse(file);

    const std::vector<Segment> expected = {
        {0xD8, {}},
        {0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}},
        {0xDB, expectedQuantTable(0, kLuminanceK1)},
        {0xDB, expectedQuantTable(1, kChrominanceK2)},
        {0xC0, concat({{8}, big16(767), big16(1023), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}})},
        {0xC4, expectedHuffmanTable(0, 0)},
        {0xC4, expectedHuffmanTable(1, 0)},
        {0xC4, expectedHuffmanTable(0, 1)},
        {0xC4, expectedHuffmanTable(1, 1)},
        {0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}},
        {0xD9, {}},
    };
    ASSERT_EQ(parsed.segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed.segments[i].marker, expected[i].marker) << "segment " << i;
        EXPECT_EQ(parsed.segments[i].body, expected[i].body) << "segment " << i;
    }
    EXPECT_EQ(parsed.segments[1].body.size() + 2, 16u) << "APP0 length";
    EXPECT_EQ(parsed.restartMarkers, 0);
    EXPECT_GT(parsed.entropyBytes, 1000u);
    EXPECT_TRUE(parsed.endsWithEoi);
}

TEST(JpegEncoderTest, QuantTablesStartWithTheQuality90Rows) {
    // A cross-check of the scaling used above, in the numbers people quote.
    const Bytes luminance = expectedQuantTable(0, kLuminanceK1);
    const Bytes chrominance = expectedQuantTable(1, kChrominanceK2);
    const std::vector<int> zigzag = zigzagOrder();
    const int firstRow0[8] = {3, 2, 2, 3, 5, 8, 10, 12};
    const int firstRow1[8] = {3, 4, 5, 9, 20, 20, 20, 20};
    for (int col = 0; col < 8; ++col) {
        for (std::size_t k = 0; k < 64; ++k) {
            if (zigzag[k] == col) {
                EXPECT_EQ(luminance[1 + k], firstRow0[col]) << col;
                EXPECT_EQ(chrominance[1 + k], firstRow1[col]) << col;
            }
        }
    }
}

// A picture to encode: `viewWidth` < `width` encodes the left part of a
// wider bitmap, so the encoder must step by the stride, not by the width.
struct EncodeCase {
    std::string name;
    int width;
    int height;
    int viewWidth;
};

class JpegEncoderRows : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(JpegEncoderRows, GiveTheBytesOfABareLibjpegEncodeOfRgbRows) {
    const EncodeCase& c = GetParam();
    const Bitmap picture = test::screenLikePicture(c.width, c.height);
    Bitmap shown(c.viewWidth, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.viewWidth; ++x) {
            shown.at(x, y) = picture.at(x, y);
        }
    }
    BitmapView view = picture.view();
    view.width = c.viewWidth;
    Bytes direct;
    encodeCaptureJpeg(view, direct);
    const Bytes plain = reference::bareJpeg(shown);
    ASSERT_FALSE(direct.empty());
    EXPECT_TRUE(direct == plain) << direct.size() << " bytes against " << plain.size();
}

INSTANTIATE_TEST_SUITE_P(Table, JpegEncoderRows,
                         ::testing::Values(EncodeCase{"OnePixel", 1, 1, 1}, EncodeCase{"TwoByTwo", 2, 2, 2},
                                           EncodeCase{"PartialBlocks", 17, 9, 17},
                                           EncodeCase{"OneBlock", 16, 16, 16},
                                           EncodeCase{"OneRow", 33, 1, 33}, EncodeCase{"OneColumn", 1, 40, 1},
                                           EncodeCase{"OddScreen", 1023, 767, 1023},
                                           EncodeCase{"Screen", 1024, 768, 1024},
                                           EncodeCase{"PaddedStride", 40, 21, 25}),
                         [](const auto& test) { return test.param.name; });

TEST(JpegEncoderTest, DecodedCaptureIsTheSourceWithinJpegTolerance) {
    const Bitmap source = test::smoothPicture(301, 157);
    Bytes file;
    encodeCaptureJpeg(source.view(), file);
    const Bitmap back = decodeJpeg(file);
    ASSERT_EQ(back.width(), 301);
    ASSERT_EQ(back.height(), 157);

    long long totalError = 0;
    int worst = 0;
    for (int y = 0; y < 157; ++y) {
        for (int x = 0; x < 301; ++x) {
            const Pixel a = source.at(x, y);
            const Pixel b = back.at(x, y);
            for (const int error :
                 {std::abs(a.blue - b.blue), std::abs(a.green - b.green), std::abs(a.red - b.red)}) {
                totalError += error;
                worst = std::max(worst, error);
            }
        }
    }
    const double meanError = static_cast<double>(totalError) / (301.0 * 157.0 * 3.0);
    EXPECT_LT(meanError, 1.5);
    EXPECT_LE(worst, 8);
}

TEST(JpegEncoderTest, OutputBufferIsReplacedAndItsStorageReused) {
    const Bitmap picture = test::screenLikePicture(320, 200);
    const Bytes reference = reference::bareJpeg(picture);

    Bytes out(5'000'000, 0xAB);  // stale content of a previous, larger capture
    const std::uint8_t* storage = out.data();
    encodeCaptureJpeg(picture.view(), out);
    EXPECT_TRUE(out == reference);
    EXPECT_EQ(out.data(), storage);

    Bytes grown;  // from nothing, through several doublings
    encodeCaptureJpeg(test::screenLikePicture(1024, 768).view(), grown);
    EXPECT_GT(grown.size(), 64u * 1024);
    EXPECT_EQ(parse(grown).segments.back().marker, 0xD9);
}

TEST(JpegEncoderTest, LibraryErrorsBecomeFailuresWithItsMessage) {
    const struct {
        const char* name;
        Bitmap picture;
        const char* cause;  // the message must contain this
    } cases[] = {
        {"beyond libjpeg's largest side", Bitmap(65501, 1), "65500"},
        {"empty", Bitmap(), ""},
    };
    Bytes out;
    for (const auto& c : cases) {
        try {
            encodeCaptureJpeg(c.picture.view(), out);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.cause), std::string::npos)
                << c.name << ": " << failure.what();
        }
    }

    // The encoder is whole again afterwards.
    encodeCaptureJpeg(test::screenLikePicture(8, 8).view(), out);
    EXPECT_EQ(parse(out).segments.size(), 11u);
}

}  // namespace
}  // namespace kv528::test
