#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "tests/unit/PngFixtures.h"

namespace kv528::test {
namespace {

constexpr Pixel kBackground{30, 20, 10, 7};

RawPicture rowOf(int colourType, int bitDepth, std::vector<std::uint16_t> samples) {
    const auto channels = static_cast<std::uint32_t>(channelCount(colourType));
    return RawPicture{static_cast<std::uint32_t>(samples.size()) / channels, 1, colourType, bitDepth,
                      std::move(samples)};
}

PngPicture pictureOf(const PngFixture& fixture) { return PngPicture(readPng(fixture.file())); }

// Draws a one-row picture at (0, 0) over a background and returns the row.
std::vector<Pixel> drawnRow(const PngFixture& fixture, Pixel background = kBackground) {
    const PngPicture picture = pictureOf(fixture);
    Bitmap target(picture.width(), 1, background);
    picture.draw(target.view(), 0, 0);
    std::vector<Pixel> row;
    for (int x = 0; x < target.width(); ++x) {
        row.push_back(target.at(x, 0));
    }
    return row;
}

Pixel rgb(int red, int green, int blue, int extra = 0) {
    return Pixel{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                 static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(extra)};
}

// A palette picture of one row, one pixel per palette entry.
PngFixture paletteRow(std::vector<std::uint8_t> palette,
                      std::optional<std::vector<std::uint8_t>> transparency) {
    PngFixture fixture;
    std::vector<std::uint16_t> entries;
    for (std::uint16_t entry = 0; entry < palette.size() / 3; ++entry) {
        entries.push_back(entry);
    }
    fixture.picture = rowOf(3, 8, entries);
    fixture.palette = std::move(palette);
    fixture.transparency = std::move(transparency);
    return fixture;
}

struct KindCase {
    std::string name;
    int colourType;
    std::optional<std::vector<std::uint8_t>> transparency;
    PngDrawing drawing;
};

class PngDrawingKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PngDrawingKinds, FollowColourTypeAndTransparency) {
    const KindCase& kind = GetParam();
    PngFixture fixture;
    fixture.picture = patternPicture(4, 2, kind.colourType, 8);
    if (kind.colourType == 3) {
        fixture.picture = rowOf(3, 8, {0, 1, 2, 3});
        fixture.palette = std::vector<std::uint8_t>(12, 9);
    }
    fixture.transparency = kind.transparency;
    EXPECT_EQ(pictureOf(fixture).drawing(), kind.drawing);
}

using Bytes = std::vector<std::uint8_t>;
INSTANTIATE_TEST_SUITE_P(
    Table, PngDrawingKinds,
    ::testing::Values(KindCase{"TruecolourAlpha", 6, std::nullopt, PngDrawing::AlphaBlend},
                      KindCase{"TruecolourAlphaWithTrns", 6, Bytes{0, 1, 0, 2, 0, 3}, PngDrawing::AlphaBlend},
                      KindCase{"GreyAlpha", 4, std::nullopt, PngDrawing::AlphaBlend},
                      KindCase{"PaletteOneZero", 3, Bytes{255, 0, 255}, PngDrawing::ColourKey},
                      KindCase{"PaletteOnlyEntryZero", 3, Bytes{0}, PngDrawing::ColourKey},
                      KindCase{"PaletteOne128", 3, Bytes{255, 128}, PngDrawing::AlphaBlend},
                      KindCase{"PaletteTwoZeros", 3, Bytes{0, 0}, PngDrawing::AlphaBlend},
                      KindCase{"PaletteZeroAnd128", 3, Bytes{0, 128, 255}, PngDrawing::AlphaBlend},
                      KindCase{"PaletteAllOpaque", 3, Bytes{255, 255}, PngDrawing::AlphaBlend},
                      KindCase{"PaletteWithout", 3, std::nullopt, PngDrawing::OpaqueCopy},
                      KindCase{"GreyKey", 0, Bytes{0, 9}, PngDrawing::ColourKey},
                      KindCase{"GreyWithout", 0, std::nullopt, PngDrawing::OpaqueCopy},
                      KindCase{"TruecolourKey", 2, Bytes{0, 1, 0, 2, 0, 3}, PngDrawing::ColourKey},
                      KindCase{"TruecolourWithout", 2, std::nullopt, PngDrawing::OpaqueCopy}),
    [](const auto& test) { return test.param.name; });

TEST(PngPicture, SizeIsTheHeadersAndOpaqueCopyReplacesEveryPixel) {
    PngFixture fixture;
    fixture.picture = rowOf(2, 8, {1, 2, 3, 255, 255, 255, 0, 0, 0});
    const PngPicture picture = pictureOf(fixture);
    EXPECT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.height(), 1);
    const std::vector<Pixel> row = drawnRow(fixture);
    EXPECT_EQ(row, (std::vector<Pixel>{rgb(1, 2, 3), rgb(255, 255, 255), rgb(0, 0, 0)}));
}

TEST(PngPicture, TruecolourKeyLeavesMagentaPixelsAsTheyWere) {
    PngFixture fixture;
    fixture.picture = rowOf(2, 8, {255, 0, 255, 255, 0, 0, 255, 0, 254, 255, 255, 255, 255, 0, 255});
    fixture.transparency = Bytes{0, 255, 0, 0, 0, 255};
    EXPECT_EQ(drawnRow(fixture), (std::vector<Pixel>{kBackground, rgb(255, 0, 0), rgb(255, 0, 254),
                                                     rgb(255, 255, 255), kBackground}));
}

TEST(PngPicture, KeyIsComparedAfterReductionAndGamma) {
    // 16 bits: the key and the pixels meet in their high bytes.
    PngFixture wide;
    wide.picture = rowOf(2, 16, {0xFF12, 0x0034, 0xFFFF, 0xFE00, 0x0000, 0xFF00});
    wide.transparency = Bytes{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00};
    EXPECT_EQ(drawnRow(wide), (std::vector<Pixel>{kBackground, rgb(254, 0, 255)}));

    // Gamma 1.0 × 2.2 maps 254 and 255 to 255: both are the key colour.
    PngFixture gamma;
    gamma.picture = rowOf(2, 8, {254, 0, 255, 255, 0, 255, 64, 0, 255});
    gamma.transparency = Bytes{0, 255, 0, 0, 0, 255};
    gamma.gamma = 100000;
    EXPECT_EQ(drawnRow(gamma), (std::vector<Pixel>{kBackground, kBackground, rgb(136, 0, 255)}));
    gamma.gamma.reset();
    EXPECT_EQ(drawnRow(gamma), (std::vector<Pixel>{rgb(254, 0, 255), kBackground, rgb(64, 0, 255)}));

    // A palette's transparent entry: its colour passes the gamma table as
    // the pixels' colours do, so the entry is still the key.
    PngFixture palette = paletteRow({100, 40, 8, 200, 0, 100}, Bytes{0});
    palette.gamma = 100000;
    EXPECT_EQ(drawnRow(palette), (std::vector<Pixel>{kBackground, rgb(228, 0, 167)}));

    // 4-bit grey: level 5 is grey 85, on the key and on the pixels.
    PngFixture grey;
    grey.picture = rowOf(0, 4, {5, 6, 5, 15});
    grey.transparency = Bytes{0, 5};
    EXPECT_EQ(drawnRow(grey),
              (std::vector<Pixel>{kBackground, rgb(102, 102, 102), kBackground, rgb(255, 255, 255)}));

    // A key sample the depth cannot hold matches no pixel, not even the
    // level its low bits name (16 is level 0 in four bits).
    grey.picture = rowOf(0, 4, {0, 5});
    grey.transparency = Bytes{0, 16};
    EXPECT_EQ(drawnRow(grey), (std::vector<Pixel>{rgb(0, 0, 0), rgb(85, 85, 85)}));
}

TEST(PngPicture, PaletteEntryZeroKeysEveryEntryOfItsColour) {
    // Entry 1 is transparent; entry 3 has its colour and is not drawn either.
    const PngFixture fixture =
        paletteRow({10, 20, 30, 200, 0, 100, 40, 50, 60, 200, 0, 100}, Bytes{255, 0, 255, 255});
    EXPECT_EQ(drawnRow(fixture),
              (std::vector<Pixel>{rgb(10, 20, 30), kBackground, rgb(40, 50, 60), kBackground}));
}

TEST(PngPicture, PaletteEntry128IsBlendedAndTheRestCopied) {
    const PngFixture fixture = paletteRow({200, 200, 200, 255, 0, 0, 1, 2, 3}, Bytes{128, 255});
    const Pixel background = rgb(100, 100, 100);
    EXPECT_EQ(drawnRow(fixture, background),
              (std::vector<Pixel>{rgb(150, 150, 150), rgb(255, 0, 0), rgb(1, 2, 3)}));
}

TEST(PngPicture, PaletteEntriesBeyondTheTransparencyChunkAreOpaque) {
    const PngFixture fixture = paletteRow({0, 0, 0, 255, 255, 255, 7, 8, 9, 70, 80, 90}, Bytes{0, 128});
    const Pixel background = rgb(255, 255, 255, 1);
    // A blend leaves the fourth byte as it was, even where alpha is 255.
    EXPECT_EQ(drawnRow(fixture, background),
              (std::vector<Pixel>{background, rgb(255, 255, 255, 1), rgb(7, 8, 9, 1), rgb(70, 80, 90, 1)}));
}

struct BlendCase {
    std::uint16_t source;
    std::uint16_t alpha;
    std::uint8_t under;
    std::uint8_t result;
};

TEST(PngPicture, AlphaBlendRoundsAsTheRuleSays) {
    const std::vector<BlendCase> cases = {
        {255, 128, 0, 128}, {0, 128, 255, 127}, {200, 128, 100, 150}, {77, 0, 99, 99},
        {1, 255, 250, 1},   {255, 255, 0, 255}, {0, 1, 255, 254},     {255, 1, 0, 1},
    };
    for (int type : {4, 6}) {
        for (const BlendCase& c : cases) {
            PngFixture fixture;
            fixture.picture = type == 6 ? rowOf(6, 8, {c.source, c.source, c.source, c.alpha})
                                        : rowOf(4, 8, {c.source, c.alpha});
            const Pixel under{c.under, c.under, c.under, 5};
            const Pixel drawn = drawnRow(fixture, under)[0];
            EXPECT_EQ(drawn.red, c.result)
                << "type " << type << " s=" << c.source << " a=" << c.alpha << " d=" << int{c.under};
            EXPECT_EQ(drawn.green, c.result);
            EXPECT_EQ(drawn.blue, c.result);
        }
    }
}

// --- every kind against a plain pixel-by-pixel model, clipped anywhere ------

// What a pixel of the picture does to the pixel beneath: its colour and alpha.
struct ModelPixel {
    Pixel colour;
    int alpha;
};

std::uint8_t blendModel(int s, int d, int a) {
    return static_cast<std::uint8_t>((s * a + d * (255 - a) + 255) / 256);
}

void expectDrawnAsModel(const PngPicture& picture, const std::vector<ModelPixel>& model, int left, int top) {
    std::mt19937 random(static_cast<unsigned>(left) * 7u + static_cast<unsigned>(top));
    Bitmap target(23, 17);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            target.at(x, y) = Pixel{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
        }
    }
    const Bitmap before = target;
    picture.draw(target.view(), left, top);
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const long long px = static_cast<long long>(x) - left;
            const long long py = static_cast<long long>(y) - top;
            const Pixel& d = before.at(x, y);
            const Pixel& got = target.at(x, y);
            if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) {
                wrong += got == d ? 0 : 1;  // outside the area: untouched, all four bytes
                continue;
            }
            const ModelPixel& m = model[static_cast<std::size_t>(py * picture.width() + px)];
            const Pixel want{blendModel(m.colour.blue, d.blue, m.alpha),
                             blendModel(m.colour.green, d.green, m.alpha),
                             blendModel(m.colour.red, d.red, m.alpha), 0};
            wrong += (got.red == want.red && got.green == want.green && got.blue == want.blue) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0) << "at " << left << ", " << top;
}

void expectDrawnAsModelEverywhere(const PngFixture& fixture, const std::vector<ModelPixel>& model) {
    const PngPicture picture = pictureOf(fixture);
    const int w = picture.width();
    const int h = picture.height();
    // Inside, across each edge and corner, wholly outside, larger than the
    // target and centred at negative offsets, and far away.
    const std::vector<std::pair<int, int>> places = {
        {0, 0},
        {3, 2},
        {-4, 5},
        {5, -3},
        {23 - w + 2, 4},
        {4, 17 - h + 3},
        {-5, -6},
        {20, 15},
        {-w, 0},
        {0, -h},
        {23, 0},
        {0, 17},
        {(23 - w) / 2, (17 - h) / 2},
        {INT_MIN / 2, 0},
        {0, INT_MAX - 3},
    };
    for (const auto& [left, top] : places) {
        expectDrawnAsModel(picture, model, left, top);
    }
}

TEST(PngPicture, AlphaBlendIsClippedOnEverySide) {
    for (const auto& [w, h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9, 7}, {40, 30}}) {
        PngFixture fixture;
        fixture.picture = patternPicture(w, h, 6, 8);
        // Many fully transparent and fully opaque pixels, as in real watermarks.
        for (std::uint32_t i = 0; i < w * h; i += 3) {
            fixture.picture.samples[i * 4 + 3] = (i % 2 == 0) ? 0 : 255;
        }
        std::vector<ModelPixel> model;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const auto& p = fixture.picture;
                model.push_back(
                    {rgb(p.sample(x, y, 0), p.sample(x, y, 1), p.sample(x, y, 2)), p.sample(x, y, 3)});
            }
        }
        expectDrawnAsModelEverywhere(fixture, model);
    }
}

TEST(PngPicture, ColourKeyAndOpaqueCopyAreClippedOnEverySide) {
    PngFixture fixture;
    fixture.picture = patternPicture(11, 9, 2, 8);
    for (std::uint32_t i = 0; i < 11 * 9; i += 2) {  // runs of key pixels of every length
        if (i % 7 < 4) {
            fixture.picture.samples[i * 3] = 1;
            fixture.picture.samples[i * 3 + 1] = 2;
            fixture.picture.samples[i * 3 + 2] = 3;
        }
    }
    for (bool keyed : {false, true}) {
        fixture.transparency = keyed ? std::optional<Bytes>(Bytes{0, 1, 0, 2, 0, 3}) : std::nullopt;
        std::vector<ModelPixel> model;
        for (std::uint32_t y = 0; y < 9; ++y) {
            for (std::uint32_t x = 0; x < 11; ++x) {
                const auto& p = fixture.picture;
                const Pixel colour = rgb(p.sample(x, y, 0), p.sample(x, y, 1), p.sample(x, y, 2));
                const bool isKey = keyed && colour == rgb(1, 2, 3);
                model.push_back({colour, isKey ? 0 : 255});
            }
        }
        SCOPED_TRACE(keyed ? "colour key" : "opaque copy");
        expectDrawnAsModelEverywhere(fixture, model);
    }
}

TEST(PngPicture, InterlacedPictureDrawsAsThePlainOne) {
    PngFixture fixture;
    fixture.picture = patternPicture(19, 13, 6, 16);
    const PngPicture plain = pictureOf(fixture);
    fixture.interlaced = true;
    const PngPicture interlaced = pictureOf(fixture);
    Bitmap a(25, 20, kBackground);
    Bitmap b(25, 20, kBackground);
    plain.draw(a.view(), 3, -2);
    interlaced.draw(b.view(), 3, -2);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace kv528::test
