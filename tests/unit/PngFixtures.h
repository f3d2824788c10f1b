#pragma once
// PNG files built in memory for the reader's tests and the fuzzer's seed
// corpus: any IHDR, raw samples packed and deflated by zlib, Adam7 done
// here, and chunks whose CRC can be broken on purpose.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv528::test {

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool brokenCrc = false;
};

// Samples row by row, `channels` values per pixel, each within the bit depth.
struct RawPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 0;
    int bitDepth = 8;
    std::vector<std::uint16_t> samples;

    std::uint16_t& sample(std::uint32_t x, std::uint32_t y, int channel);
    std::uint16_t sample(std::uint32_t x, std::uint32_t y, int channel) const;
};

int channelCount(int colourType);

// A picture whose samples vary over the whole range of the depth.
RawPicture patternPicture(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth);

std::vector<std::uint8_t> bigEndian16(std::uint32_t value);
std::vector<std::uint8_t> bigEndian32(std::uint32_t value);

std::vector<std::uint8_t> ihdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                   int interlace = 0, int compression = 0, int filter = 0);

// The filtered (filter type 0) scanlines of the picture, pass by pass when
// interlaced.
std::vector<std::uint8_t> scanlines(const RawPicture& picture, bool interlaced);
std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& bytes);

struct PngFixture {
    RawPicture picture;
    bool interlaced = false;
    std::vector<std::uint8_t> palette;                      // PLTE bytes: red, green, blue per entry
    std::optional<std::vector<std::uint8_t>> transparency;  // tRNS bytes
    std::optional<std::uint32_t> gamma;
    int idatCount = 1;  // the compressed data split over this many IDAT chunks

    // IHDR, gAMA, PLTE, tRNS, IDAT…, IEND, as given.
    std::vector<PngChunk> chunks() const;
    std::vector<std::uint8_t> file() const;
};

// The file: signature, then the chunks with their CRCs.
std::vector<std::uint8_t> pngFile(const std::vector<PngChunk>& chunks);

// Inserts a chunk before the first chunk of the given type.
void insertBefore(std::vector<PngChunk>& chunks, const std::string& type, PngChunk chunk);
PngChunk& findChunk(std::vector<PngChunk>& chunks, const std::string& type);

// The same picture written by libpng's own writer, for cross-checks.
std::vector<std::uint8_t> libpngWrite(const RawPicture& picture, bool interlaced,
                                      const std::vector<std::uint8_t>& palette);

}  // namespace kv528::test
