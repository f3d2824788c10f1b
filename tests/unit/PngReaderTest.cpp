#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "base/Failure.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/PngFixtures.h"

namespace kv528::test {
namespace {

struct Format {
    int colourType;
    int bitDepth;
};

std::string formatName(const Format& format) {
    return "type" + std::to_string(format.colourType) + "_depth" + std::to_string(format.bitDepth);
}

const std::vector<Format> kStandardFormats = {
    {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
    {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16},
};

// Distinct colours for every index the depth allows.
std::vector<std::uint8_t> paletteFor(int bitDepth) {
    std::vector<std::uint8_t> palette;
    for (int entry = 0; entry < (1 << bitDepth); ++entry) {
        palette.push_back(static_cast<std::uint8_t>(entry * 37 + 5));
        palette.push_back(static_cast<std::uint8_t>(255 - entry));
        palette.push_back(static_cast<std::uint8_t>(entry * 11));
    }
    return palette;
}

// What a sample must become at 8 bits, from the rules' own examples:
// high byte at 16 bits; 1, 2 and 4-bit grey spread as 255, 85 and 17 × level.
std::uint8_t expected8(std::uint16_t sample, int bitDepth) {
    switch (bitDepth) {
        case 1: return static_cast<std::uint8_t>(sample * 255);
        case 2: return static_cast<std::uint8_t>(sample * 85);
        case 4: return static_cast<std::uint8_t>(sample * 17);
        case 16: return static_cast<std::uint8_t>(sample >> 8);
        default: return static_cast<std::uint8_t>(sample);
    }
}

PngFixture fixtureFor(const Format& format, std::uint32_t width = 13, std::uint32_t height = 11) {
    PngFixture fixture;
    fixture.picture = patternPicture(width, height, format.colourType, format.bitDepth);
    if (format.colourType == 3) {
        fixture.palette = paletteFor(format.bitDepth);
    }
    return fixture;
}

void expectDecodedAsSamples(const PngImage& image, const RawPicture& picture,
                            const std::vector<std::uint8_t>& palette) {
    ASSERT_EQ(image.width, static_cast<int>(picture.width));
    ASSERT_EQ(image.height, static_cast<int>(picture.height));
    EXPECT_EQ(image.colourType, picture.colourType);
    EXPECT_EQ(image.bitDepth, picture.bitDepth);
    ASSERT_EQ(image.pixels.size(), std::size_t{picture.width} * picture.height);
    int mismatches = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // Alpha in the fourth byte; 255 where the picture has none.
            Pixel want;
            switch (picture.colourType) {
                case 0:
                case 4: {
                    const std::uint8_t grey = expected8(picture.sample(x, y, 0), picture.bitDepth);
                    const std::uint8_t alpha =
                        picture.colourType == 4 ? expected8(picture.sample(x, y, 1), picture.bitDepth) : 255;
                    want = {grey, grey, grey, alpha};
                    break;
                }
                case 2:
                case 6:
                    want = {expected8(picture.sample(x, y, 2), picture.bitDepth),
                            expected8(picture.sample(x, y, 1), picture.bitDepth),
                            expected8(picture.sample(x, y, 0), picture.bitDepth),
                            picture.colourType == 6 ? expected8(picture.sample(x, y, 3), picture.bitDepth)
                                                    : std::uint8_t{255}};
                    break;
                case 3: {
                    const std::size_t entry = picture.sample(x, y, 0);
                    want = {palette[entry * 3 + 2], palette[entry * 3 + 1], palette[entry * 3], 255};
                    break;
                }
            }
            if (!(image.pixels[std::size_t{y} * picture.width + x] == want)) {
                ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// How a picture is stored: sizes that leave Adam7 passes empty or partial,
// the image data split over several chunks, and files of libpng's own writer
// for a cross-check.
struct Storage {
    std::string name;
    std::uint32_t width;
    std::uint32_t height;
    bool interlaced;
    int idatCount;
    bool libpngWriter;
};

const std::vector<Storage> kStorages = {
    {"Plain", 13, 11, false, 1, false},      {"Interlaced1x3", 1, 3, true, 3, false},
    {"Interlaced3x5", 3, 5, true, 3, false}, {"Interlaced13x15", 13, 15, true, 3, false},
    {"LibpngPlain", 17, 9, false, 1, true},  {"LibpngInterlaced", 17, 9, true, 1, true},
};

class PngFormats : public ::testing::TestWithParam<std::tuple<Format, Storage>> {};

TEST_P(PngFormats, DecodeEverySampleTo8Bits) {
    const auto& [format, storage] = GetParam();
    PngFixture fixture = fixtureFor(format, storage.width, storage.height);
    fixture.interlaced = storage.interlaced;
    fixture.idatCount = storage.idatCount;
    const std::vector<std::uint8_t> file =
        storage.libpngWriter ? libpngWrite(fixture.picture, storage.interlaced, fixture.palette)
                             : fixture.file();
    expectDecodedAsSamples(readPng(file), fixture.picture, fixture.palette);
}

INSTANTIATE_TEST_SUITE_P(AllStandard, PngFormats,
                         ::testing::Combine(::testing::ValuesIn(kStandardFormats),
                                            ::testing::ValuesIn(kStorages)),
                         [](const auto& test) {
                             return formatName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
                         });

TEST(PngReader, SixteenBitDecodesAsItsHighByteTwin) {
    for (int type : {0, 2, 4, 6}) {
        PngFixture wide = fixtureFor({type, 16});
        for (auto& sample : wide.picture.samples) {
            sample = static_cast<std::uint16_t>(sample | 0x00FF);  // rounding would carry up
        }
        PngFixture narrow = wide;
        narrow.picture.bitDepth = 8;
        for (auto& sample : narrow.picture.samples) {
            sample = static_cast<std::uint16_t>(sample >> 8);
        }
        const PngImage a = readPng(wide.file());
        const PngImage b = readPng(narrow.file());
        EXPECT_EQ(a.pixels, b.pixels) << "type " << type;
    }
}

TEST(PngReader, KeepsPaletteTransparencyAndGamma) {
    PngFixture fixture = fixtureFor({3, 4});
    fixture.transparency = std::vector<std::uint8_t>{0, 128, 255};
    fixture.gamma = 45455;
    const PngImage image = readPng(fixture.file());
    ASSERT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.palette[2], (PngColour{79, 253, 22}));
    EXPECT_TRUE(image.hasTransparency);
    EXPECT_EQ(image.transparency, (std::vector<std::uint8_t>{0, 128, 255}));
    EXPECT_EQ(image.gamma, 45455u);

    PngFixture rgb = fixtureFor({2, 16});
    rgb.transparency = std::vector<std::uint8_t>{0xFF, 0x01, 0x00, 0x02, 0xFF, 0x03};
    const PngImage keyed = readPng(rgb.file());
    EXPECT_EQ(keyed.transparency, *rgb.transparency);
    EXPECT_EQ(readPng(fixtureFor({2, 8}).file()).hasTransparency, false);
}

// One row of the given grey or colour samples, 8 bits.
RawPicture rowOf(int colourType, std::vector<std::uint16_t> samples) {
    const auto channels = static_cast<std::uint32_t>(channelCount(colourType));
    return RawPicture{static_cast<std::uint32_t>(samples.size()) / channels, 1, colourType, 8,
                      std::move(samples)};
}

struct GammaCase {
    std::string name;
    RawPicture picture;
    std::vector<std::uint8_t> palette;
    std::optional<std::uint32_t> gamma;
    bool gammaAfterImageData;
    std::vector<Pixel> expected;  // the row as read
};

class PngGamma : public ::testing::TestWithParam<GammaCase> {};

TEST_P(PngGamma, TableAppliesToColourButNeverToAlphaNorGreyWithAlpha) {
    const GammaCase& c = GetParam();
    PngFixture fixture;
    fixture.picture = c.picture;
    fixture.palette = c.palette;
    fixture.gamma = c.gamma;
    std::vector<PngChunk> chunks = fixture.chunks();
    if (c.gammaAfterImageData) {
        const PngChunk gamma = findChunk(chunks, "gAMA");
        chunks.erase(chunks.begin() + 1);
        insertBefore(chunks, "IEND", gamma);
    }
    EXPECT_EQ(readPng(pngFile(chunks)).pixels, c.expected);
}

const RawPicture kRgbRow = rowOf(2, {64, 128, 192, 0, 255, 64, 100, 40, 8});
const std::vector<Pixel> kRgbRowAsStored = {{192, 128, 64, 255}, {64, 255, 0, 255}, {8, 40, 100, 255}};

INSTANTIATE_TEST_SUITE_P(
    Table, PngGamma,
    ::testing::Values(
        // 166.63, 109.87 and 52.86 in the third pixel: rounded, not truncated.
        GammaCase{"Truecolour",
                  kRgbRow,
                  {},
                  100000,
                  false,
                  {{224, 186, 136, 255}, {136, 255, 0, 255}, {53, 110, 167, 255}}},
        GammaCase{"NoGammaChunk", kRgbRow, {}, std::nullopt, false, kRgbRowAsStored},
        GammaCase{"GammaZero", kRgbRow, {}, 0, false, kRgbRowAsStored},
        // Too late to change the image.
        GammaCase{"GammaAfterImageData", kRgbRow, {}, 100000, true, kRgbRowAsStored},
        GammaCase{
            "TruecolourAlpha", rowOf(6, {64, 128, 192, 128}), {}, 100000, false, {{224, 186, 136, 128}}},
        GammaCase{
            "Grey", rowOf(0, {64, 128}), {}, 100000, false, {{136, 136, 136, 255}, {186, 186, 186, 255}}},
        GammaCase{"GreyAlpha", rowOf(4, {64, 128}), {}, 100000, false, {{64, 64, 64, 128}}},
        GammaCase{"Palette",
                  rowOf(3, {1, 0}),
                  {0, 0, 0, 64, 128, 192},
                  100000,
                  false,
                  {{224, 186, 136, 255}, {0, 0, 0, 255}}}),
    [](const auto& test) { return test.param.name; });

TEST(PngReader, BigPicturesUpToTheLimitAreRead) {
    PngFixture wide;
    wide.picture = RawPicture{65535, 1, 0, 1, std::vector<std::uint16_t>(65535, 1)};
    const PngImage image = readPng(wide.file());
    EXPECT_EQ(image.width, 65535);
    EXPECT_EQ(image.pixels.back(), (Pixel{255, 255, 255, 255}));

    // Data that does not compress, in one IDAT chunk of several megabytes.
    PngFixture noise;
    noise.picture = patternPicture(1000, 600, 2, 8);
    std::mt19937 random(5);
    for (auto& sample : noise.picture.samples) {
        sample = static_cast<std::uint16_t>(random() & 0xFF);
    }
    const std::vector<std::uint8_t> file = noise.file();
    ASSERT_GT(file.size(), 1u << 20);
    EXPECT_EQ(readPng(file).pixels.size(), 1000u * 600u);
}

// A picture of zeros (black, or transparent with alpha), deflated as it is
// made: the file of a very large picture without holding its raw rows.
std::vector<std::uint8_t> zeroFilledPng(std::uint32_t width, std::uint32_t height, int colourType) {
    const std::vector<std::uint8_t> row(1 + std::size_t{width} *
                                                static_cast<std::size_t>(channelCount(colourType)));
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) {
        throw std::runtime_error("deflateInit failed");
    }
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> out(1 << 16);
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int result = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), out.data(), stream.next_out);
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return pngFile({{"IHDR", ihdrData(width, height, 8, colourType)}, {"IDAT", compressed}, {"IEND", {}}});
}

// The file of a megabyte that asks for a picture of a gigabyte is refused
// from its header: not one large allocation is attempted on its behalf.
TEST(PngReader, PictureOverThePixelBudgetIsRefusedBeforeAnythingIsAllocated) {
    const std::vector<std::uint8_t> file = zeroFilledPng(16000, 16000, 6);
    ASSERT_LT(file.size(), 2u << 20);
    const FailingAllocations limit = FailingAllocations::largerThan(1u << 20);
    try {
        readPngPicture(file);
        FAIL() << "accepted";
    } catch (const Failure& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("too large"), std::string::npos) << message;
        EXPECT_NE(message.find("16000 x 16000"), std::string::npos) << message;
    }
    EXPECT_EQ(limit.failed(), 0u);
    EXPECT_LT(limit.largestRequest(), std::size_t{1} << 16);
}

// The largest picture within the budget, exactly 8192 × 8192, here in one
// colour, which deflate packs close to its limit of 1032:1: neither the
// budget nor the refusal of image data too short for the header may catch it.
TEST(PngReader, PictureOfExactlyTheBudgetPackedNearDeflatesLimitIsReadAndDrawn) {
    const std::vector<std::uint8_t> file = zeroFilledPng(8192, 8192, 0);  // black
    const std::size_t fromImageData = file.size() - 33;                   // after the signature and IHDR
    const double ratio = 8192.0 * 8193.0 / static_cast<double>(fromImageData);
    ASSERT_GT(ratio, 1024.0);
    ASSERT_LT(ratio, 1032.0);
    const std::shared_ptr<const PngPicture> picture = readPngPicture(file);
    ASSERT_EQ(picture->width(), 8192);
    ASSERT_EQ(picture->height(), 8192);
    Bitmap target(4, 4, kWhite);
    picture->draw(target.view(), -8190, -8190);  // the bottom-right corner of the picture on (0, 0)..(1, 1)
    EXPECT_EQ(target.at(1, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(target.at(2, 1), kWhite);
}

// Memory that runs out for the picture fails the read like any other cause,
// naming the picture's size.
TEST(PngReader, RunningOutOfMemoryForThePictureIsAFailureNamingItsSize) {
    const std::vector<std::uint8_t> file = zeroFilledPng(512, 512, 6);  // 1 MiB of pixels
    const FailingAllocations limit = FailingAllocations::largerThan(512u << 10);
    try {
        readPngPicture(file);
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Not enough memory for the 512 x 512 PNG picture");
    }
    EXPECT_EQ(limit.failed(), 1u);
}

// The picture is kept in the array of 4 bytes a pixel it is decoded into:
// whichever way it is drawn, making it ready to draw asks for nothing more
// of its size.
TEST(PngReader, PictureIsKeptInTheOneArrayItIsDecodedInto) {
    const struct {
        const char* name;
        int colourType;
        std::optional<std::vector<std::uint8_t>> transparency;
        PngDrawing drawing;
    } cases[] = {
        {"alpha channel", 6, std::nullopt, PngDrawing::AlphaBlend},
        {"palette alpha", 3, std::vector<std::uint8_t>{128}, PngDrawing::AlphaBlend},
        {"colour key", 2, std::vector<std::uint8_t>{0, 1, 0, 2, 0, 3}, PngDrawing::ColourKey},
        {"opaque", 2, std::nullopt, PngDrawing::OpaqueCopy},
    };
    for (const auto& c : cases) {
        PngFixture fixture = fixtureFor({c.colourType, 8}, 512, 512);
        fixture.transparency = c.transparency;
        const std::vector<std::uint8_t> file = fixture.file();
        const FailingAllocations limit = FailingAllocations::largerThan(1u << 20);
        const std::shared_ptr<const PngPicture> picture = readPngPicture(file);
        EXPECT_EQ(picture->drawing(), c.drawing) << c.name;
        EXPECT_EQ(limit.failed(), 0u) << c.name;
        EXPECT_EQ(limit.largestRequest(), std::size_t{512} * 512 * 4) << c.name;
    }
}

// --- what the reader refuses ----------------------------------------------

std::vector<PngChunk> plainChunks(int colourType = 2, int bitDepth = 8) {
    return fixtureFor({colourType, bitDepth}).chunks();
}

std::vector<std::uint8_t> withIhdr(std::vector<std::uint8_t> ihdr) {
    std::vector<PngChunk> chunks = plainChunks();
    findChunk(chunks, "IHDR").data = std::move(ihdr);
    return pngFile(chunks);
}

std::vector<std::uint8_t> withChunkBefore(const std::string& before, PngChunk chunk, int colourType = 2,
                                          int bitDepth = 8) {
    std::vector<PngChunk> chunks = plainChunks(colourType, bitDepth);
    insertBefore(chunks, before, std::move(chunk));
    return pngFile(chunks);
}

std::vector<std::uint8_t> withBrokenCrc(const std::string& type) {
    std::vector<PngChunk> chunks = plainChunks();
    insertBefore(chunks, "IDAT", {"tEXt", {'a', 0, 'b'}});
    insertBefore(chunks, "IDAT", {"gAMA", bigEndian32(45455)});
    findChunk(chunks, type).brokenCrc = true;
    return pngFile(chunks);
}

// The image data replaced by the given zlib stream.
std::vector<std::uint8_t> withImageData(const std::vector<std::uint8_t>& compressed) {
    std::vector<PngChunk> chunks = plainChunks();
    findChunk(chunks, "IDAT").data = compressed;
    return pngFile(chunks);
}

std::vector<std::uint8_t> rawScanlines() { return scanlines(fixtureFor({2, 8}).picture, false); }

std::vector<std::uint8_t> presetDictionaryStream() {
    const std::vector<std::uint8_t> raw = rawScanlines();
    z_stream stream{};
    deflateInit(&stream, 9);
    const Bytef dictionary[] = "a preset dictionary";
    deflateSetDictionary(&stream, dictionary, sizeof dictionary);
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(raw.size())) + 64);
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> palettePicture(int bitDepth, int paletteEntries, std::uint16_t badIndex) {
    PngFixture fixture;
    fixture.picture = RawPicture{4, 2, 3, bitDepth, {0, 1, 0, 1, 1, 0, badIndex, 0}};
    fixture.palette = paletteFor(bitDepth);
    fixture.palette.resize(static_cast<std::size_t>(paletteEntries) * 3);
    return fixture.file();
}

struct Refusal {
    std::string name;
    std::vector<std::uint8_t> file;
    std::string cause;  // the message must contain this
};

std::vector<Refusal> refusals() {
    const std::vector<std::uint8_t> good = fixtureFor({2, 8}).file();
    std::vector<Refusal> list;
    list.push_back({"WrongSignature",
                    [&] {
                        auto f = good;
                        f[1] = 'Q';
                        return f;
                    }(),
                    "signature"});
    list.push_back({"TextFile", {'h', 'e', 'l', 'l', 'o', '\n'}, "signature"});
    list.push_back({"EmptyFile", {}, "signature"});
    list.push_back({"CrcOfImageData", withBrokenCrc("IDAT"), "CRC"});
    list.push_back({"CrcOfHeader", withBrokenCrc("IHDR"), "CRC"});
    list.push_back({"CrcOfTextChunk", withBrokenCrc("tEXt"), "CRC"});
    list.push_back({"CrcOfGamma", withBrokenCrc("gAMA"), "CRC"});
    list.push_back({"CrcOfEnd", withBrokenCrc("IEND"), "CRC"});
    list.push_back(
        {"TextChunkBeforeHeader", withChunkBefore("IHDR", {"tEXt", {'a', 0, 'b'}}), "first chunk is tEXt"});
    list.push_back({"ImageDataFirst",
                    [] {
                        std::vector<PngChunk> c = plainChunks();
                        c.erase(c.begin());
                        return pngFile(c);
                    }(),
                    "first chunk is IDAT"});
    list.push_back({"Width70000", withIhdr(ihdrData(70000, 1, 8, 2)), "70000 pixels wide"});
    list.push_back({"Height70000", withIhdr(ihdrData(1, 70000, 8, 2)), "70000 pixels high"});
    list.push_back({"OverThePixelBudget", withIhdr(ihdrData(8193, 8192, 1, 0)), "8193 x 8192 pixels"});
    list.push_back({"LongAndOverThePixelBudget", withIhdr(ihdrData(65535, 1025, 1, 0)), "too large"});
    list.push_back({"ImageDataTooShortForTheHeader",
                    [] {
                        // 4000 × 4000 RGB needs 48 MB of rows; 40 KB of deflate cannot hold them.
                        std::vector<PngChunk> c = plainChunks();
                        findChunk(c, "IHDR").data = ihdrData(4000, 4000, 8, 2);
                        findChunk(c, "IDAT").data.resize(40000);
                        return pngFile(c);
                    }(),
                    "image data end before the image is complete"});
    list.push_back({"ZeroWidth", withIhdr(ihdrData(0, 11, 8, 2)), "width is zero"});
    list.push_back({"BadBitDepth", withIhdr(ihdrData(13, 11, 4, 2)), "bit depth"});
    list.push_back({"BadColourType", withIhdr(ihdrData(13, 11, 8, 5)), "color type"});
    list.push_back({"CompressionMethod", withIhdr(ihdrData(13, 11, 8, 2, 0, 1)), "compression method"});
    list.push_back({"FilterMethod", withIhdr(ihdrData(13, 11, 8, 2, 0, 0, 1)), "filter method"});
    list.push_back({"InterlaceMethod", withIhdr(ihdrData(13, 11, 8, 2, 2)), "interlace method"});
    list.push_back(
        {"ShortHeader", withIhdr({0, 0, 0, 13, 0, 0, 0, 11, 8, 2, 0, 0}), "IHDR chunk has a wrong length"});
    list.push_back({"UnknownCriticalChunk", withChunkBefore("IDAT", {"KVCH", {1, 2, 3}}), "critical"});
    list.push_back({"PaletteLengthNotTriples",
                    [] {
                        std::vector<PngChunk> c = fixtureFor({3, 8}).chunks();
                        findChunk(c, "PLTE").data.resize(10);
                        return pngFile(c);
                    }(),
                    "PLTE"});
    list.push_back({"PaletteTooLongForDepth", palettePicture(2, 5, 1), "palette has 5 entries"});
    list.push_back({"PaletteOver256",
                    [] {
                        std::vector<PngChunk> c = fixtureFor({3, 8}).chunks();
                        findChunk(c, "PLTE").data.resize(257 * 3);
                        return pngFile(c);
                    }(),
                    "palette has 257 entries"});
    list.push_back({"PaletteMissing",
                    [] {
                        std::vector<PngChunk> c = fixtureFor({3, 8}).chunks();
                        c.erase(c.begin() + 1);
                        return pngFile(c);
                    }(),
                    "PLTE"});
    list.push_back({"PaletteInGreyPicture", withChunkBefore("IDAT", {"PLTE", {1, 2, 3}}, 0, 8), "PLTE"});
    list.push_back({"TransparencyLongerThanPalette",
                    [] {
                        PngFixture f;
                        f.picture = RawPicture{2, 1, 3, 8, {0, 1}};
                        f.palette = paletteFor(1);
                        f.transparency = std::vector<std::uint8_t>{0, 0, 0};
                        return f.file();
                    }(),
                    "tRNS"});
    list.push_back({"TransparencyOfRgbTooShort", withChunkBefore("IDAT", {"tRNS", {0, 1, 0, 2}}), "tRNS"});
    list.push_back(
        {"TransparencyOfGreyTooLong", withChunkBefore("IDAT", {"tRNS", {0, 1, 0, 2}}, 0, 8), "tRNS"});
    list.push_back({"PaletteIndexPastEnd2Bit", palettePicture(2, 3, 3), "palette index 3"});
    list.push_back({"PaletteIndexPastEnd8Bit", palettePicture(8, 10, 200), "palette index 200"});
    list.push_back({"ImageDataNotZlib", withImageData({1, 2, 3, 4, 5, 6, 7, 8}), "IDAT"});
    list.push_back({"ImageDataChecksumWrong",
                    [] {
                        std::vector<std::uint8_t> z = zlibCompress(rawScanlines());
                        z.back() ^= 1;
                        return withImageData(z);
                    }(),
                    "IDAT"});
    list.push_back({"StreamEndsBeforeImage",
                    [] {
                        std::vector<std::uint8_t> raw = rawScanlines();
                        raw.resize(raw.size() / 2);
                        return withImageData(zlibCompress(raw));
                    }(),
                    "image data"});
    list.push_back({"StreamCutShort",
                    [] {
                        std::vector<std::uint8_t> z = zlibCompress(rawScanlines());
                        z.resize(z.size() / 2);
                        return withImageData(z);
                    }(),
                    "image data"});
    list.push_back({"StreamCutShortMoreDataFollow",
                    [] {
                        std::vector<std::uint8_t> raw = rawScanlines();
                        raw.resize(raw.size() / 2);
                        std::vector<std::uint8_t> z = zlibCompress(raw);
                        z.insert(z.end(), 40, 0);
                        return withImageData(z);
                    }(),
                    "compressed data"});
    list.push_back({"PresetDictionary", withImageData(presetDictionaryStream()), "dictionary"});
    list.push_back({"TooMuchImageData",
                    [] {
                        std::vector<std::uint8_t> raw = rawScanlines();
                        raw.insert(raw.end(), 100, 0);
                        return withImageData(zlibCompress(raw));
                    }(),
                    "image data"});
    list.push_back({"ImageDataNotConsecutive",
                    [] {
                        PngFixture f = fixtureFor({2, 8});
                        f.idatCount = 2;
                        std::vector<PngChunk> c = f.chunks();
                        c.insert(c.end() - 2, PngChunk{"tEXt", {'a', 0, 'b'}});
                        return pngFile(c);
                    }(),
                    "image data"});
    list.push_back({"EndsInsideImageData", std::vector<std::uint8_t>(good.begin(), good.end() - 30),
                    "ends inside the IDAT chunk"});
    list.push_back({"EndsInsideCrc", std::vector<std::uint8_t>(good.begin(), good.end() - 14),
                    "ends inside the IDAT chunk"});
    list.push_back({"EndsInsideChunkHeader", std::vector<std::uint8_t>(good.begin(), good.end() - 6),
                    "ends inside a chunk"});
    list.push_back(
        {"EndsWithoutEnd", std::vector<std::uint8_t>(good.begin(), good.end() - 12), "without an IEND"});
    list.push_back({"SignatureOnly", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "no chunks"});
    list.push_back({"NoImageData",
                    [] {
                        std::vector<PngChunk> c = plainChunks();
                        c.erase(c.end() - 2);
                        return pngFile(c);
                    }(),
                    "no image data"});
    list.push_back({"ImpossibleChunkLength",
                    [&] {
                        auto f = good;
                        f[33] = 0xFF;  // the length of the chunk after IHDR
                        return f;
                    }(),
                    "impossible length"});
    return list;
}

class PngRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PngRefusals, RefusesWithAMessageNamingTheCause) {
    try {
        readPng(GetParam().file);
        FAIL() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find(GetParam().cause), std::string::npos) << failure.what();
    }
}

INSTANTIATE_TEST_SUITE_P(EachCause, PngRefusals, ::testing::ValuesIn(refusals()),
                         [](const auto& test) { return test.param.name; });

// --- ancillary chunks that change nothing ----------------------------------

struct Accepted {
    std::string name;
    int colourType;
    PngChunk chunk;
};

class PngIgnoredChunks : public ::testing::TestWithParam<Accepted> {};

TEST_P(PngIgnoredChunks, ChangeNothing) {
    const Accepted& accepted = GetParam();
    const PngFixture fixture = fixtureFor({accepted.colourType, 8});
    std::vector<PngChunk> chunks = fixture.chunks();
    insertBefore(chunks, "IDAT", accepted.chunk);
    const PngImage plain = readPng(fixture.file());
    const PngImage image = readPng(pngFile(chunks));
    EXPECT_EQ(image.pixels, plain.pixels);
    EXPECT_FALSE(image.hasTransparency);
    EXPECT_EQ(image.gamma, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ValidCrc, PngIgnoredChunks,
    ::testing::Values(Accepted{"BrokenIccProfile", 2, {"iCCP", {'x', 0, 0, 1, 2, 3, 4}}},
                      Accepted{"BrokenSrgb", 2, {"sRGB", {9, 9, 9, 9, 9}}},
                      Accepted{"BrokenChromaticities", 2, {"cHRM", {1, 2, 3}}},
                      Accepted{"BrokenBackground", 2, {"bKGD", {1}}},
                      Accepted{"BrokenSignificantBits", 2, {"sBIT", {0, 0, 0, 0, 0, 0}}},
                      Accepted{"TextWithoutKeyword", 2, {"tEXt", {'n', 'o', 'n', 'u', 'l'}}},
                      Accepted{"BrokenCompressedText", 2, {"zTXt", {'k', 0, 0, 1, 2, 3}}},
                      Accepted{"BrokenExif", 2, {"eXIf", {1, 2}}},
                      Accepted{"UnknownAncillary", 2, {"kvNo", {1, 2, 3}}},
                      Accepted{"GammaOfWrongLength", 2, {"gAMA", {1, 2}}},
                      Accepted{"TransparencyWithAlphaChannel", 6, {"tRNS", {0, 1}}},
                      Accepted{"EmptyImageDataChunk", 2, {"IDAT", {}}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace kv528::test
