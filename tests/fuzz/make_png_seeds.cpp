// Writes the PNG reader's seed corpus into the folder given: every standard
// colour type and bit depth, interlaced and not, with transparency, gamma,
// skipped ancillary chunks, split image data, and a few damaged files.
//   make_png_seeds tests/fuzz/corpus/png_reader

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/unit/PngFixtures.h"

using namespace kv528::test;

namespace {

std::string folder;
int written = 0;

void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder + "/" + name + ".png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++written;
}

std::vector<std::uint8_t> paletteOf(int entries) {
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < entries; ++i) {
        palette.insert(palette.end(),
                       {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i * 7),
                        static_cast<std::uint8_t>(i * 13)});
    }
    return palette;
}

PngFixture fixture(int type, int depth, bool interlaced) {
    PngFixture f;
    f.picture = patternPicture(9, 7, type, depth);
    f.interlaced = interlaced;
    if (type == 3) {
        f.palette = paletteOf(1 << depth);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    const std::vector<std::pair<int, int>> formats = {{0, 1}, {0, 2},  {0, 4},  {0, 8}, {0, 16},
                                                      {2, 8}, {2, 16}, {3, 1},  {3, 2}, {3, 4},
                                                      {3, 8}, {4, 8},  {4, 16}, {6, 8}, {6, 16}};
    for (const auto& [type, depth] : formats) {
        for (bool interlaced : {false, true}) {
            const std::string name = "type" + std::to_string(type) + "_depth" + std::to_string(depth) +
                                     (interlaced ? "_adam7" : "");
            write(name, fixture(type, depth, interlaced).file());
        }
    }

    PngFixture keyed = fixture(2, 8, false);
    keyed.transparency = std::vector<std::uint8_t>{0, 255, 0, 0, 0, 255};
    keyed.gamma = 100000;
    write("truecolour_key_gamma", keyed.file());
    PngFixture grey = fixture(0, 4, true);
    grey.transparency = std::vector<std::uint8_t>{0, 5};
    write("grey_key_adam7", grey.file());
    PngFixture palette = fixture(3, 4, false);
    palette.transparency = std::vector<std::uint8_t>{255, 0, 128};
    palette.idatCount = 3;
    write("palette_alpha_split", palette.file());
    PngFixture oneZero = fixture(3, 2, false);
    oneZero.transparency = std::vector<std::uint8_t>{255, 0};
    write("palette_key", oneZero.file());

    std::vector<PngChunk> ancillary = fixture(6, 8, false).chunks();
    insertBefore(ancillary, "IDAT", {"iCCP", {'x', 0, 0, 1, 2, 3}});
    insertBefore(ancillary, "IDAT", {"sRGB", {9, 9}});
    insertBefore(ancillary, "IDAT", {"tEXt", {'k', 0, 'v'}});
    insertBefore(ancillary, "IDAT", {"tRNS", {0, 1}});
    write("ancillary_chunks", pngFile(ancillary));

    std::vector<PngChunk> brokenCrc = fixture(2, 8, false).chunks();
    findChunk(brokenCrc, "IDAT").brokenCrc = true;
    write("broken_crc", pngFile(brokenCrc));
    std::vector<std::uint8_t> truncated = fixture(6, 16, true).file();
    truncated.resize(truncated.size() - 20);
    write("truncated", truncated);
    std::vector<PngChunk> wide = fixture(0, 1, false).chunks();
    findChunk(wide, "IHDR").data = ihdrData(65535, 7, 1, 0);
    write("wide_header_short_data", pngFile(wide));

    std::printf("%d seed files written to %s\n", written, folder.c_str());
    return 0;
}
