// Writes the bitmap reader's seed corpus into the folder given: the files the
// capture cycle writes (32 and 24 bits, odd sizes), a top-down one and the
// larger information headers the reader accepts.
//   make_bmp_seeds tests/fuzz/corpus/bmp_reader

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/BmpFile.h"
#include "tests/unit/BmpFixtures.h"

using namespace kv528;

namespace {

std::string folder;

void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder + "/" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> captureFile(int width, int height, int bitsPerPixel) {
    Bitmap pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.at(x, y) = Pixel{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 40),
                                    static_cast<std::uint8_t>(x * y), 0};
        }
    }
    std::vector<std::uint8_t> file;
    test::writeBmpFile(pixels.view(), bitsPerPixel, file);
    return file;
}

void putLittleEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The same pixels behind a 108- or 124-byte information header.
std::vector<std::uint8_t> withLargerHeader(std::vector<std::uint8_t> file, std::uint32_t headerSize) {
    file.insert(file.begin() + 54, headerSize - 40, 0);
    putLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()));
    putLittleEndian(file, 10, 14 + headerSize);
    putLittleEndian(file, 14, headerSize);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bmp_seeds FOLDER\n");
        return 2;
    }
    folder = argv[1];
    for (const int bits : {32, 24}) {
        for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {7, 5}, {17, 9}}) {
            write("capture_" + std::to_string(bits) + "_" + std::to_string(width) + "x" +
                      std::to_string(height),
                  captureFile(width, height, bits));
        }
    }
    std::vector<std::uint8_t> topDown = captureFile(5, 3, 32);
    putLittleEndian(topDown, 22, static_cast<std::uint32_t>(-3));
    write("top_down_32_5x3", topDown);
    write("header_108", withLargerHeader(captureFile(4, 4, 24), 108));
    write("header_124", withLargerHeader(captureFile(4, 4, 32), 124));
    return 0;
}
