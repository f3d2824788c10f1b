#include "imaging/BmpFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "tests/unit/BmpFixtures.h"

namespace kv528::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t read32(const Bytes& file, std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

std::uint16_t read16(const Bytes& file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

void write32(Bytes& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void write16(Bytes& file, std::size_t at, std::uint16_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Every pixel different, and different from its mirror images, so a flipped,
// mirrored or channel-swapped copy cannot pass for the original.
Bitmap asymmetricFixture(int width, int height) {
    Bitmap pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.at(x, y) = Pixel{static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(100 + y),
                                    static_cast<std::uint8_t>(200 + x), static_cast<std::uint8_t>(x + y)};
        }
    }
    return pixels;
}

TEST(BmpFileTest, HeaderOfAScreenSizedCaptureHasEveryField) {
    Bitmap screen(1024, 768);
    Bytes file;
    writeBmpFile(screen.view(), 32, file);

    ASSERT_EQ(file.size(), 3145782u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    struct Field {
        const char* name;
        std::size_t offset;
        int bytes;
        std::uint32_t value;
    };
    const Field fields[] = {
        {"file size", 2, 4, 3145782},
        {"reserved 1", 6, 2, 0},
        {"reserved 2", 8, 2, 0},
        {"pixel offset", 10, 4, 54},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, 1024},
        {"height", 22, 4, 768},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 32},
        {"compression", 30, 4, 0},
        {"image size", 34, 4, 1024 * 4 * 768},
        {"horizontal resolution", 38, 4, 0},
        {"vertical resolution", 42, 4, 0},
        {"colours used", 46, 4, 0},
        {"colours important", 50, 4, 0},
    };
    for (const Field& field : fields) {
        const std::uint32_t actual =
            field.bytes == 2 ? read16(file, field.offset) : read32(file, field.offset);
        EXPECT_EQ(actual, field.value) << field.name;
    }
}

TEST(BmpFileTest, RowsAreStoredBottomUpAsBlueGreenRed) {
    const Bitmap pixels = asymmetricFixture(3, 2);
    Bytes file32;
    writeBmpFile(pixels.view(), 32, file32);
    ASSERT_EQ(file32.size(), 54u + 3 * 4 * 2);
    // File row 0 is the bottom picture row (y = 1).
    const Bytes bottomThenTop32 = {
        1, 101, 200, 1, 11, 101, 201, 2, 21, 101, 202, 3,  // y = 1
        0, 100, 200, 0, 10, 100, 201, 1, 20, 100, 202, 2,  // y = 0
    };
    EXPECT_EQ(Bytes(file32.begin() + 54, file32.end()), bottomThenTop32);

    Bytes file24;
    writeBmpFile(pixels.view(), 24, file24);
    // 3 pixels of 3 bytes are 9 bytes, padded with zeros to 12.
    const Bytes bottomThenTop24 = {
        1, 101, 200, 11, 101, 201, 21, 101, 202, 0, 0, 0,  // y = 1
        0, 100, 200, 10, 100, 201, 20, 100, 202, 0, 0, 0,  // y = 0
    };
    EXPECT_EQ(Bytes(file24.begin() + 54, file24.end()), bottomThenTop24);
    EXPECT_EQ(read32(file24, 2), 54u + 24);
    EXPECT_EQ(read16(file24, 28), 24);
    EXPECT_EQ(read32(file24, 34), 24u);
}

TEST(BmpFileTest, TwentyFourBitRowsArePaddedToFourBytes) {
    struct Case {
        int width;
        std::uint32_t rowBytes;
    };
    for (const Case c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{1023, 3072}}) {
        Bytes file;
        writeBmpFile(asymmetricFixture(c.width, 3).view(), 24, file);
        EXPECT_EQ(read32(file, 34), c.rowBytes * 3) << "width " << c.width;
        EXPECT_EQ(file.size(), 54 + c.rowBytes * 3) << "width " << c.width;
    }
}

TEST(BmpFileTest, WhatIsWrittenReadsBackUnchanged) {
    for (const int depth : {32, 24}) {
        for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {17, 9}, {640, 3}}) {
            const Bitmap source = asymmetricFixture(width, height);
            Bytes file;
            writeBmpFile(source.view(), depth, file);
            Bitmap back;
            readBmpFile(file, back);

            Bitmap expected = source;
            if (depth == 24) {  // the fourth byte is not stored
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        expected.at(x, y).extra = 0;
                    }
                }
            }
            EXPECT_EQ(back, expected) << depth << " bits, " << width << " x " << height;
        }
    }
}

TEST(BmpFileTest, OutputBufferIsReusedWhenLargeEnough) {
    const Bitmap pixels = asymmetricFixture(64, 48);
    Bytes file;
    writeBmpFile(pixels.view(), 32, file);
    const std::uint8_t* storage = file.data();
    writeBmpFile(asymmetricFixture(32, 16).view(), 32, file);
    writeBmpFile(pixels.view(), 32, file);
    EXPECT_EQ(file.data(), storage);
    EXPECT_EQ(file.size(), 54u + 64 * 48 * 4);
}

// A file as other writers make it: top-down rows, a larger information
// header, a gap before the pixels.
Bytes variantFile(const Bitmap& pixels, bool topDown, std::uint32_t infoSize, std::uint32_t gap) {
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    const std::uint32_t offset = 14 + infoSize + gap;
    Bytes file(offset + width * height * 4, 0xEE);
    file[0] = 'B';
    file[1] = 'M';
    write32(file, 2, static_cast<std::uint32_t>(file.size()));
    write32(file, 6, 0);
    write32(file, 10, offset);
    std::fill(file.begin() + 14, file.begin() + 14 + infoSize, 0);
    write32(file, 14, infoSize);
    write32(file, 18, width);
    write32(file, 22, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
    write16(file, 26, 1);
    write16(file, 28, 32);
    std::size_t at = offset;
    for (std::uint32_t row = 0; row < height; ++row) {
        const int y = topDown ? static_cast<int>(row) : static_cast<int>(height - 1 - row);
        for (int x = 0; x < pixels.width(); ++x) {
            const Pixel p = pixels.at(x, y);
            file[at++] = p.blue;
            file[at++] = p.green;
            file[at++] = p.red;
            file[at++] = p.extra;
        }
    }
    return file;
}

TEST(BmpFileTest, ReadsTopDownFilesAndLargerInformationHeaders) {
    const Bitmap source = asymmetricFixture(5, 4);
    for (const bool topDown : {false, true}) {
        for (const std::uint32_t infoSize : {40u, 108u, 124u}) {
            Bitmap back(2, 2);
            readBmpFile(variantFile(source, topDown, infoSize, 8), back);
            EXPECT_EQ(back, source) << "top-down " << topDown << ", header " << infoSize;
        }
    }
}

// The pixels of a view, copied out, to compare with a Bitmap.
Bitmap copyOf(const BitmapView& view) {
    Bitmap copy(view.width, view.height);
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            copy.at(x, y) = view.at(x, y);
        }
    }
    return copy;
}

TEST(BmpFileTest, InPlacePixelsAreWhatReadingCopiesOut) {
    const Bitmap source = asymmetricFixture(7, 5);
    for (const bool topDown : {false, true}) {
        for (const std::uint32_t infoSize : {40u, 124u}) {
            for (const std::uint32_t gap : {0u, 3u}) {  // odd offsets too: rows need no alignment
                Bytes file = variantFile(source, topDown, infoSize, gap);
                const BitmapView view = bmpPixelsInPlace(file);
                ASSERT_FALSE(view.empty());
                EXPECT_EQ(copyOf(view), source) << topDown << " " << infoSize << " " << gap;
                const std::uint8_t* first = file.data() + 14 + infoSize + gap;
                EXPECT_GE(reinterpret_cast<std::uint8_t*>(view.row(0)), first);
                EXPECT_LT(reinterpret_cast<std::uint8_t*>(view.row(4)), file.data() + file.size());
            }
        }
    }
}

TEST(BmpFileTest, DrawingThroughTheInPlaceViewChangesTheFileWhereThatPixelIsStored) {
    const Bitmap source = asymmetricFixture(3, 4);
    Bytes file;
    writeBmpFile(source.view(), 32, file);
    const BitmapView view = bmpPixelsInPlace(file);
    view.at(1, 0) = Pixel{1, 2, 3, 4};  // the top row is stored last
    const std::size_t at = 54 + (3 * 3 + 1) * 4;
    EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + 4), (Bytes{1, 2, 3, 4}));
    Bitmap back;
    readBmpFile(file, back);
    EXPECT_EQ(back.at(1, 0), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(back.at(1, 1), source.at(1, 1));
}

TEST(BmpFileTest, TwentyFourBitFilesAreNotUsedInPlace) {
    Bytes file;
    writeBmpFile(asymmetricFixture(4, 3).view(), 24, file);
    EXPECT_TRUE(bmpPixelsInPlace(file).empty());
}

TEST(BmpFileTest, BrokenFilesAreRefusedWithTheirCause) {
    Bytes good;
    writeBmpFile(asymmetricFixture(4, 3).view(), 24, good);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> breakIt;
        const char* cause;
    };
    const Case cases[] = {
        {"empty file", [](Bytes& f) { f.clear(); }, "signature"},
        {"one byte", [](Bytes& f) { f.resize(1); }, "signature"},
        {"bad signature", [](Bytes& f) { f[1] = 'A'; }, "signature"},
        {"file header only", [](Bytes& f) { f.resize(14); }, "truncated header"},
        {"info header cut", [](Bytes& f) { f.resize(40); }, "truncated header"},
        {"core header", [](Bytes& f) { write32(f, 14, 12); }, "header size 12"},
        {"huge header size", [](Bytes& f) { write32(f, 14, 0xFFFFFFF0); }, "header size"},
        {"zero width", [](Bytes& f) { write32(f, 18, 0); }, "width 0"},
        {"negative width", [](Bytes& f) { write32(f, 18, static_cast<std::uint32_t>(-4)); }, "width -4"},
        {"zero height", [](Bytes& f) { write32(f, 22, 0); }, "height is zero"},
        {"width too large", [](Bytes& f) { write32(f, 18, 65536); }, "exceed 65535"},
        {"height too large", [](Bytes& f) { write32(f, 22, 70000); }, "exceed 65535"},
        {"most negative height", [](Bytes& f) { write32(f, 22, 0x80000000u); }, "exceed 65535"},
        {"two planes", [](Bytes& f) { write16(f, 26, 2); }, "2 planes"},
        {"8 bits with no room for the colour table", [](Bytes& f) { write16(f, 28, 8); }, "colour table"},
        {"more colours than 8 bits name",
         [](Bytes& f) {
             write16(f, 28, 8);
             write32(f, 46, 257);
         },
         "257 colours"},
        {"2 bits", [](Bytes& f) { write16(f, 28, 2); }, "depth of 2"},
        {"0 bits", [](Bytes& f) { write16(f, 28, 0); }, "depth of 0"},
        {"run-length", [](Bytes& f) { write32(f, 30, 1); }, "compression 1"},
        {"bit fields", [](Bytes& f) { write32(f, 30, 3); }, "compression 3"},
        {"offset inside headers", [](Bytes& f) { write32(f, 10, 20); }, "inside the headers"},
        {"offset past the end", [](Bytes& f) { write32(f, 10, 0xFFFFFFFF); }, "exceeds the file"},
        {"last row cut", [](Bytes& f) { f.pop_back(); }, "exceeds the file"},
        {"pixels missing", [](Bytes& f) { f.resize(54); }, "exceeds the file"},
        {"large claimed size",
         [](Bytes& f) {
             write32(f, 18, 65535);
             write32(f, 22, 65535);
         },
         "exceeds the file"},
        {"32 bits claimed for 24-bit data", [](Bytes& f) { write16(f, 28, 32); }, "exceeds the file"},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.breakIt(file);
        Bitmap into;
        try {
            readBmpFile(file, into);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.cause), std::string::npos)
                << c.name << ": " << failure.what();
        }
        try {
            bmpPixelsInPlace(file);
            ADD_FAILURE() << c.name << ": accepted in place";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.cause), std::string::npos)
                << c.name << " in place: " << failure.what();
        }
    }
}

// A file made byte by byte: headers of 40 bytes, `table` right after them,
// `rows` (stored order, padding included) right after that.
Bytes handMadeFile(int width, int height, int bits, std::uint32_t coloursUsed, const Bytes& table,
                   const Bytes& rows) {
    Bytes file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    write32(file, 10, static_cast<std::uint32_t>(54 + table.size()));
    write32(file, 14, 40);
    write32(file, 18, static_cast<std::uint32_t>(width));
    write32(file, 22, static_cast<std::uint32_t>(height));
    write16(file, 26, 1);
    write16(file, 28, static_cast<std::uint16_t>(bits));
    write32(file, 46, coloursUsed);
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), rows.begin(), rows.end());
    write32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

// Colour table entries: blue, green, red, 0.
Bytes tableOf(std::size_t entries, std::initializer_list<std::pair<std::size_t, Pixel>> set) {
    Bytes table(entries * 4, 0x55);  // unnamed entries in a grey that no case expects
    for (const auto& [index, colour] : set) {
        table[index * 4] = colour.blue;
        table[index * 4 + 1] = colour.green;
        table[index * 4 + 2] = colour.red;
        table[index * 4 + 3] = 0;
    }
    return table;
}

TEST(BmpFileTest, ReadsScreenDepthsBelowTwentyFourBits) {
    const Pixel white{255, 255, 255, 0};
    const Pixel black{0, 0, 0, 0};
    const Pixel red{0, 0, 255, 0};
    const Pixel green{0, 255, 0, 0};
    const Pixel blue{255, 0, 0, 0};
    const Pixel mid{132, 132, 132, 0};  // five bits 10000 widened: 10000100
    const Pixel grey{0x55, 0x55, 0x55, 0};
    struct Case {
        const char* name;
        Bytes file;
        Bitmap expected;
    };
    const auto picture = [](int width, std::vector<Pixel> topDown) {
        const int height = static_cast<int>(topDown.size()) / width;
        Bitmap pixels(width, height);
        for (int i = 0; i < static_cast<int>(topDown.size()); ++i) {
            pixels.at(i % width, i / width) = topDown[static_cast<std::size_t>(i)];
        }
        return pixels;
    };
    const Case cases[] = {
        // Five bits each, red highest, the top bit unused; 3 pixels of 2
        // bytes padded to 8.
        {"16 bits",
         handMadeFile(3, 2, 16, 0, {},
                      {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,    // bottom: red, green, blue
                       0xFF, 0xFF, 0x10, 0x42, 0x00, 0x00, 0, 0}),  // top: white (top bit set), mid, black
         picture(3, {white, mid, black, red, green, blue})},
        {"8 bits, the whole table",
         handMadeFile(3, 2, 8, 0, tableOf(256, {{0, black}, {7, red}, {200, green}, {255, white}}),
                      {7, 200, 1, 0,    // bottom
                       255, 0, 7, 0}),  // top
         picture(3, {white, black, red, red, green, grey})},
        {"8 bits, two colours used: other indices read as black",
         handMadeFile(2, 1, 8, 2, tableOf(2, {{0, blue}, {1, white}}), {1, 0, 5, 0}),
         picture(2, {white, blue})},
        // Two pixels a byte, the first in the high half; 3 pixels padded to 4 bytes.
        {"4 bits",
         handMadeFile(3, 2, 4, 0, tableOf(16, {{0, black}, {9, red}, {15, white}}),
                      {0x9F, 0x00, 0, 0,    // bottom: red, white, black
                       0x0F, 0x90, 0, 0}),  // top: black, white, red
         picture(3, {black, white, red, red, white, black})},
        // Eight pixels a byte from the top bit; 10 pixels in 2 bytes padded to 4.
        {"1 bit", handMadeFile(10, 1, 1, 0, tableOf(2, {{0, black}, {1, white}}), {0xA0, 0x40, 0, 0}),
         picture(10, {white, black, white, black, black, black, black, black, black, white})},
    };
    for (const Case& c : cases) {
        Bitmap back;
        readBmpFile(c.file, back);
        EXPECT_EQ(back, c.expected) << c.name;
        Bytes file = c.file;
        EXPECT_TRUE(bmpPixelsInPlace(file).empty()) << c.name << ": only 32-bit files are used in place";
    }
}

TEST(BmpFileTest, HeadersForAScreenBitmapNameItsDepthAndColourTable) {
    struct Case {
        int bits;
        std::uint32_t pixelOffset;
        std::uint32_t imageBytes;  // rows of 1023 pixels, padded to 4 bytes, 3 of them
    };
    for (const Case c : {Case{32, 54, 4092 * 3}, Case{24, 54, 3072 * 3}, Case{16, 54, 2048 * 3},
                         Case{8, 54 + 1024, 1024 * 3}, Case{4, 54 + 64, 512 * 3}, Case{1, 54 + 8, 128 * 3}}) {
        const BitmapFileLayout layout{1023, 3, c.bits};
        Bytes file(layout.fileBytes(), 0xAB);
        writeBmpHeaders(file, layout);
        EXPECT_EQ(file.size(), c.pixelOffset + c.imageBytes) << c.bits;
        EXPECT_EQ(read32(file, 2), file.size()) << c.bits;
        EXPECT_EQ(read32(file, 10), c.pixelOffset) << c.bits;
        EXPECT_EQ(read16(file, 28), c.bits);
        EXPECT_EQ(read32(file, 34), c.imageBytes) << c.bits;
        EXPECT_EQ(read32(file, 46), 0u) << c.bits << ": the table holds every colour";
        EXPECT_EQ(file[54], 0xAB) << c.bits << ": what follows the headers is left alone";
    }
    const BitmapFileLayout layout{4, 4, 16};
    Bytes tooShort(layout.fileBytes() - 1);
    EXPECT_THROW(writeBmpHeaders(tooShort, layout), Failure);
    Bytes file(BitmapFileLayout{4, 4, 2}.fileBytes());
    EXPECT_THROW(writeBmpHeaders(file, BitmapFileLayout{4, 4, 2}), Failure);
}

TEST(BmpFileTest, WritingAnotherDepthIsRefused) {
    Bytes file;
    for (const int depth : {0, 8, 16, 31, 64}) {
        EXPECT_THROW(writeBmpFile(asymmetricFixture(2, 2).view(), depth, file), Failure) << depth;
    }
}

}  // namespace
}  // namespace kv528::test
