#include "tests/unit/PngFixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <stdexcept>

namespace kv528::test {

int channelCount(int colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

std::uint16_t& RawPicture::sample(std::uint32_t x, std::uint32_t y, int channel) {
    const auto channels = static_cast<std::size_t>(channelCount(colourType));
    return samples[(std::size_t{y} * width + x) * channels + static_cast<std::size_t>(channel)];
}

std::uint16_t RawPicture::sample(std::uint32_t x, std::uint32_t y, int channel) const {
    const auto channels = static_cast<std::size_t>(channelCount(colourType));
    return samples[(std::size_t{y} * width + x) * channels + static_cast<std::size_t>(channel)];
}

RawPicture patternPicture(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth) {
    RawPicture picture{width, height, colourType, bitDepth, {}};
    const int channels = channelCount(colourType);
    const std::uint32_t levels = bitDepth == 16 ? 65536u : (1u << bitDepth);
    picture.samples.resize(std::size_t{width} * height * static_cast<std::size_t>(channels));
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Distinct, well-spread values, with odd low bytes at 16 bits.
                const std::uint32_t seed =
                    (x * 7919u + y * 104729u + static_cast<std::uint32_t>(c) * 15485863u) * 2654435761u;
                picture.sample(x, y, c) = static_cast<std::uint16_t>((seed >> 7) % levels);
            }
        }
    }
    return picture;
}

std::vector<std::uint8_t> bigEndian16(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::vector<std::uint8_t> bigEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::vector<std::uint8_t> ihdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                   int interlace, int compression, int filter) {
    std::vector<std::uint8_t> data = bigEndian32(width);
    const auto h = bigEndian32(height);
    data.insert(data.end(), h.begin(), h.end());
    for (int value : {bitDepth, colourType, compression, filter, interlace}) {
        data.push_back(static_cast<std::uint8_t>(value));
    }
    return data;
}

namespace {

constexpr int kColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kRowStep[7] = {8, 8, 8, 4, 4, 2, 2};

// Packs the samples of one row (given as pixel x positions) into bytes.
void packRow(const RawPicture& picture, std::uint32_t y, const std::vector<std::uint32_t>& xs,
             std::vector<std::uint8_t>& out) {
    const int channels = channelCount(picture.colourType);
    out.push_back(0);  // filter type None
    if (picture.bitDepth >= 8) {
        for (std::uint32_t x : xs) {
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t value = picture.sample(x, y, c);
                if (picture.bitDepth == 16) {
                    out.push_back(static_cast<std::uint8_t>(value >> 8));
                }
                out.push_back(static_cast<std::uint8_t>(value));
            }
        }
        return;
    }
    int used = 0;
    std::uint8_t byte = 0;
    for (std::uint32_t x : xs) {
        byte = static_cast<std::uint8_t>(byte | (picture.sample(x, y, 0) << (8 - picture.bitDepth - used)));
        used += picture.bitDepth;
        if (used == 8) {
            out.push_back(byte);
            byte = 0;
            used = 0;
        }
    }
    if (used > 0) {
        out.push_back(byte);
    }
}

}  // namespace

std::vector<std::uint8_t> scanlines(const RawPicture& picture, bool interlaced) {
    std::vector<std::uint8_t> out;
    const int passes = interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint32_t x0 = interlaced ? static_cast<std::uint32_t>(kColumnStart[pass]) : 0;
        const std::uint32_t dx = interlaced ? static_cast<std::uint32_t>(kColumnStep[pass]) : 1;
        const std::uint32_t y0 = interlaced ? static_cast<std::uint32_t>(kRowStart[pass]) : 0;
        const std::uint32_t dy = interlaced ? static_cast<std::uint32_t>(kRowStep[pass]) : 1;
        std::vector<std::uint32_t> xs;
        for (std::uint32_t x = x0; x < picture.width; x += dx) {
            xs.push_back(x);
        }
        if (xs.empty()) {
            continue;  // an empty pass has no scanlines at all
        }
        for (std::uint32_t y = y0; y < picture.height; y += dy) {
            packRow(picture, y, xs, out);
        }
    }
    return out;
}

std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

std::vector<PngChunk> PngFixture::chunks() const {
    std::vector<PngChunk> list;
    list.push_back({"IHDR", ihdrData(picture.width, picture.height, picture.bitDepth, picture.colourType,
                                     interlaced ? 1 : 0)});
    if (gamma) {
        list.push_back({"gAMA", bigEndian32(*gamma)});
    }
    if (!palette.empty()) {
        list.push_back({"PLTE", palette});
    }
    if (transparency) {
        list.push_back({"tRNS", *transparency});
    }
    const std::vector<std::uint8_t> data = zlibCompress(scanlines(picture, interlaced));
    const std::size_t pieces = static_cast<std::size_t>(std::max(idatCount, 1));
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t begin = data.size() * i / pieces;
        const std::size_t end = data.size() * (i + 1) / pieces;
        list.push_back({"IDAT", std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(begin),
                                                          data.begin() + static_cast<std::ptrdiff_t>(end))});
    }
    list.push_back({"IEND", {}});
    return list;
}

std::vector<std::uint8_t> PngFixture::file() const { return pngFile(chunks()); }

std::vector<std::uint8_t> pngFile(const std::vector<PngChunk>& chunks) {
    std::vector<std::uint8_t> out{137, 80, 78, 71, 13, 10, 26, 10};
    for (const PngChunk& chunk : chunks) {
        const auto length = bigEndian32(static_cast<std::uint32_t>(chunk.data.size()));
        out.insert(out.end(), length.begin(), length.end());
        const std::size_t crcStart = out.size();
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, out.data() + crcStart, static_cast<uInt>(out.size() - crcStart));
        if (chunk.brokenCrc) {
            crc ^= 0x00010000u;
        }
        const auto crcBytes = bigEndian32(static_cast<std::uint32_t>(crc));
        out.insert(out.end(), crcBytes.begin(), crcBytes.end());
    }
    return out;
}

void insertBefore(std::vector<PngChunk>& chunks, const std::string& type, PngChunk chunk) {
    auto at = std::find_if(chunks.begin(), chunks.end(), [&](const PngChunk& c) { return c.type == type; });
    chunks.insert(at, std::move(chunk));
}

PngChunk& findChunk(std::vector<PngChunk>& chunks, const std::string& type) {
    auto at = std::find_if(chunks.begin(), chunks.end(), [&](const PngChunk& c) { return c.type == type; });
    if (at == chunks.end()) {
        throw std::runtime_error("no " + type + " chunk");
    }
    return *at;
}

namespace {

extern "C" void appendToVector(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

extern "C" void flushNothing(png_structp) {}

struct WriteJob {
    const RawPicture* picture;
    bool interlaced;
    const std::vector<std::uint8_t>* palette;
    std::vector<std::uint8_t>* out;
    std::vector<std::vector<std::uint8_t>>* rows;  // packed rows, no filter byte
};

bool writeWithLibpng(png_structp png, png_infop info, WriteJob* job) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, job->out, appendToVector, flushNothing);
    png_set_IHDR(png, info, job->picture->width, job->picture->height, job->picture->bitDepth,
                 job->picture->colourType, job->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!job->palette->empty()) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(job->palette->data()),
                     static_cast<int>(job->palette->size() / 3));
    }
    png_write_info(png, info);
    const int passes = job->interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (auto& row : *job->rows) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> libpngWrite(const RawPicture& picture, bool interlaced,
                                      const std::vector<std::uint8_t>& palette) {
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint32_t> xs(picture.width);
    for (std::uint32_t x = 0; x < picture.width; ++x) {
        xs[x] = x;
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::vector<std::uint8_t> row;
        packRow(picture, y, xs, row);
        row.erase(row.begin());  // libpng adds its own filter byte
        rows.push_back(std::move(row));
    }
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WriteJob job{&picture, interlaced, &palette, &out, &rows};
    const bool written = writeWithLibpng(png, info, &job);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw std::runtime_error("libpng could not write the picture");
    }
    return out;
}

}  // namespace kv528::test
