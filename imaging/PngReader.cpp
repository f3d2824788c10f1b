#include "imaging/PngReader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imaging/PngSamples.h"
#include "base/Failure.h"

namespace kv528 {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

[[noreturn]] void refuse(Text cause) { throw Failure(Text(TextId::InvalidPng, {std::move(cause)})); }
[[noreturn]] void refuse(TextId cause, std::vector<Text> parts = {}) {
    refuse(Text(cause, std::move(parts)));
}

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

bool isChunk(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A chunk type for a message: its four letters, or its bytes in hex when
// they are not letters (a damaged file).
std::string chunkName(const std::uint8_t* type) {
    const bool letters = std::all_of(
        type, type + 4, [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (letters) {
        return std::string(reinterpret_cast<const char*>(type), 4);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(bigEndian32(type)));
    return hex;
}

// What the reader needs to know before libpng starts, found by walking the
// chunk list. It also catches what libpng lets through: a chunk before
// IHDR, a palette longer than the bit depth allows (libpng truncates it),
// a file without IDAT; and it gives the causes of a short file by name.
struct Survey {
    int colourType = 0;
    std::uint32_t gamma = 0;
};

// Channels per pixel of a colour type; 0 for a type the standard lacks.
int channelsOf(int colourType) {
    switch (colourType) {
        case kPngGrey: return 1;
        case kPngTruecolour: return 3;
        case kPngPalette: return 1;
        case kPngGreyAlpha: return 2;
        case kPngTruecolourAlpha: return 4;
        default: return 0;
    }
}

// The bytes the image data must inflate to: each row of each pass with its
// filter byte. 0 when the header is one libpng will refuse anyway.
std::uint64_t inflatedSize(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                           int interlace) {
    const bool standardDepth = colourType == kPngGrey || colourType == kPngPalette
                                   ? bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                                         (colourType == kPngGrey && bitDepth == 16)
                                   : bitDepth == 8 || bitDepth == 16;
    if (channelsOf(colourType) == 0 || !standardDepth || (interlace != 0 && interlace != 1)) {
        return 0;
    }
    const std::uint64_t bitsPerPixel = std::uint64_t(channelsOf(colourType)) * std::uint64_t(bitDepth);
    const auto passBytes = [bitsPerPixel](std::uint64_t columns, std::uint64_t rows) -> std::uint64_t {
        return columns == 0 || rows == 0 ? 0 : rows * (1 + (columns * bitsPerPixel + 7) / 8);
    };
    if (interlace == 0) {
        return passBytes(width, height);
    }
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        total += passBytes(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
    }
    return total;
}

// Deflate needs at least two bits for the longest match of 258 bytes, so no
// stream inflates to more than 1032 times its size. Image data below that
// share of what the header asks for cannot be complete; refusing them at
// once keeps a few bytes from costing the memory of a large picture.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

Survey surveyChunks(std::span<const std::uint8_t> file) {
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
        refuse(TextId::PngWrongSignature);
    }
    Survey survey;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int interlace = 0;
    std::uint64_t imageDataBytes = 0;
    bool seenImageData = false;
    std::size_t position = kSignature.size();
    for (bool first = true;; first = false) {
        const std::size_t left = file.size() - position;
        if (left == 0) {
            refuse(first ? TextId::PngNoChunks : TextId::PngNoEnd);
        }
        if (left < 12) {
            refuse(TextId::PngEndsInChunk);
        }
        const std::uint8_t* chunk = file.data() + position;
        const std::uint32_t length = bigEndian32(chunk);
        const std::uint8_t* type = chunk + 4;
        const std::uint8_t* data = chunk + 8;
        if (length > kMaxChunkLength) {
            refuse(TextId::PngImpossibleChunkLength, {Text::verbatim(chunkName(type))});
        }
        if (length > left - 12) {
            refuse(TextId::PngEndsInsideChunk, {Text::verbatim(chunkName(type))});
        }
        if (first) {
            if (!isChunk(type, "IHDR")) {
                refuse(TextId::PngFirstChunkNotHeader, {Text::verbatim(chunkName(type))});
            }
            if (length != 13) {
                refuse(TextId::PngHeaderWrongLength);
            }
            width = bigEndian32(data);
            height = bigEndian32(data + 4);
            if (width > kMaxPngSide) {
                refuse(TextId::PngTooWide, {Text::number(width), Text::number(kMaxPngSide)});
            }
            if (height > kMaxPngSide) {
                refuse(TextId::PngTooHigh, {Text::number(height), Text::number(kMaxPngSide)});
            }
            // Checked before anything is allocated for the picture: a file
            // of a megabyte can hold a picture of gigabytes.
            if (std::uint64_t{width} * height > kMaxPngPixels) {
                throw Failure(Text(TextId::PngTooLarge,
                                   {Text::number(width), Text::number(height), Text::number(kMaxPngPixels)}));
            }
            bitDepth = data[8];
            survey.colourType = data[9];
            interlace = data[12];
        } else if (isChunk(type, "IDAT")) {
            seenImageData = true;
            imageDataBytes += length;
        } else if (isChunk(type, "gAMA")) {
            // The table applies to what is decoded after it, which is the
            // whole image only when it comes before the image data.
            if (!seenImageData && length == 4) {
                survey.gamma = bigEndian32(data);
            }
        } else if (isChunk(type, "PLTE")) {
            const bool standardDepth = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
            if (survey.colourType == kPngPalette && standardDepth && length % 3 == 0 &&
                length / 3 > (1u << bitDepth)) {
                refuse(TextId::PngPaletteTooLong, {Text::number(length / 3), Text::number(bitDepth)});
            }
        } else if (isChunk(type, "IEND")) {
            if (!seenImageData) {
                refuse(TextId::PngNoImageData);
            }
            const std::uint64_t needed = inflatedSize(width, height, bitDepth, survey.colourType, interlace);
            if (imageDataBytes < needed / kMaxDeflateRatio) {
                refuse(TextId::PngImageDataShort, {Text::number(imageDataBytes), Text::number(needed),
                                                   Text::number(width), Text::number(height)});
            }
            return survey;
        }
        position += 12 + std::size_t{length};
    }
}

// --- libpng ---------------------------------------------------------------

constexpr std::size_t kMessageSize = 200;

// Shared with libpng's callbacks; trivially destructible, as it lives
// beside a setjmp.
struct ReadContext {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    char error[kMessageSize] = {};
    char warning[kMessageSize] = {};
};

void keepMessage(char (&into)[kMessageSize], const char* message) {
    std::snprintf(into, kMessageSize, "%s", message != nullptr ? message : "");
}

extern "C" void onPngError(png_structp png, png_const_charp message) {
    keepMessage(static_cast<ReadContext*>(png_get_error_ptr(png))->error, message);
    png_longjmp(png, 1);
}

// libpng explains some errors in warnings just before them (IHDR checks);
// the last one goes into the failure's message.
extern "C" void onPngWarning(png_structp png, png_const_charp message) {
    keepMessage(static_cast<ReadContext*>(png_get_error_ptr(png))->warning, message);
}

extern "C" void onPngRead(png_structp png, png_bytep out, std::size_t length) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    if (length > context->size - context->position) {
        png_error(png, "the file ends inside a chunk");
    }
    std::memcpy(out, context->data + context->position, length);
    context->position += length;
}

class PngReadStruct {
public:
    explicit PngReadStruct(ReadContext& context) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onPngError, onPngWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
        if (png_ == nullptr || info_ == nullptr) {
            png_destroy_read_struct(&png_, &info_, nullptr);
            throw Failure(Text(TextId::NoMemoryToReadPng));
        }
    }
    ~PngReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Everything libpng is told before it reads: where the bytes come from and
// how strict to be. Runs guarded, as libpng may fail any of it.
void configureStrictReading(png_structp png, ReadContext& context, const Survey& survey) {
    png_set_read_fn(png, &context, onPngRead);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_chunk_malloc_max(png, 1u << 20);
    // Skip every ancillary chunk but tRNS, so a damaged iCCP, sRGB or text
    // chunk cannot fail the read; gAMA is taken by the survey. Skipped
    // chunks still have their CRC checked, and an unknown critical chunk is
    // still an error.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kNewerChunks[] = "cICP\0cLLI\0mDCV\0eXIf\0gAMA\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kNewerChunks, 5);
    if (survey.colourType == kPngGreyAlpha || survey.colourType == kPngTruecolourAlpha) {
        // These carry their own alpha; a tRNS chunk there plays no part.
        static const png_byte kTransparency[] = "tRNS";
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTransparency, 1);
    }
}

// Shared by the two guarded steps and the code between them. Trivially
// destructible, as it lives beside a setjmp: what it points to is owned by
// decodeImage().
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadContext* context = nullptr;
    const Survey* survey = nullptr;

    // From the header (readHeader).
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    int channels = 0;
    std::size_t rowBytes = 0;
    png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
    int paletteSize = 0;
    bool hasTransparency = false;
    png_byte transparentAlpha[PNG_MAX_PALETTE_LENGTH] = {};
    int transparentCount = 0;
    png_color_16 transparentColour = {};

    // Where readRows() puts each row: straight into the picture's arrays.
    std::uint8_t* row = nullptr;  // rowBytes, for libpng
    Pixel* colours = nullptr;
    std::uint8_t* alpha = nullptr;    // colour types 4 and 6
    std::uint8_t* indices = nullptr;  // colour type 3
    const Pixel* greys = nullptr;     // 256 entries: grey level to colour
    const Pixel* paletteColours = nullptr;
    const std::uint8_t* gamma = nullptr;

    // A palette index past the palette stops the read; where it was.
    bool indexPastPalette = false;
    unsigned badIndex = 0;
    std::size_t badX = 0;
    std::size_t badY = 0;
};

struct PassGeometry {
    png_uint_32 columns = 0;
    png_uint_32 rows = 0;
};

PassGeometry passGeometry(png_uint_32 width, png_uint_32 height, bool interlaced, int pass) {
    if (!interlaced) {
        return {width, height};
    }
    return {PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass)};
}

// Runs step(context) and returns true, or returns false as soon as libpng
// reports an error, whose text is then in the read context. The one place
// that libpng may jump back to: the step and anything it calls must hold no
// object with a destructor while libpng runs, since the jump skips them.
bool runGuarded(png_structp png, void (*step)(DecodeState& state), DecodeState& state) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    step(state);
    return true;
}

void readHeader(DecodeState& state) {
    const png_structp png = state.png;
    const png_infop info = state.info;
    configureStrictReading(png, *state.context, *state.survey);
    png_read_info(png, info);
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(png, info, &state.width, &state.height, &state.bitDepth, &state.colourType, &interlace,
                 nullptr, nullptr);
    state.interlaced = interlace == PNG_INTERLACE_ADAM7;

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(png, info, &palette, &paletteSize) != 0 && paletteSize > 0) {
        state.paletteSize = std::min(paletteSize, PNG_MAX_PALETTE_LENGTH);
        std::memcpy(state.palette, palette, sizeof(png_color) * static_cast<std::size_t>(state.paletteSize));
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, &colour) != 0) {
        state.hasTransparency = true;
        if (state.colourType == PNG_COLOR_TYPE_PALETTE && alpha != nullptr) {
            state.transparentCount = std::clamp(alphaCount, 0, PNG_MAX_PALETTE_LENGTH);
            std::memcpy(state.transparentAlpha, alpha, static_cast<std::size_t>(state.transparentCount));
        } else if (colour != nullptr) {
            state.transparentColour = *colour;
        }
    }

    // Only transforms that keep the values as they are stored: high byte
    // of 16-bit samples, and one byte per sub-byte level or index. No
    // expansion, no gamma: the rest is done on our side.
    if (state.bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (state.bitDepth < 8) {
        png_set_packing(png);
    }
    png_read_update_info(png, info);
    state.channels = png_get_channels(png, info);
    state.rowBytes = png_get_rowbytes(png, info);
}

// One row of one pass, from libpng's samples to the picture's pixels.
// Returns false at a palette index past the palette.
bool storeRow(DecodeState& state, int pass, png_uint_32 rowInPass, png_uint_32 columns) {
    const std::size_t y = state.interlaced ? PNG_ROW_FROM_PASS_ROW(std::size_t{rowInPass}, pass) : rowInPass;
    const std::size_t channels = static_cast<std::size_t>(state.channels);
    const std::size_t rowStart = y * std::size_t{state.width};
    const std::uint8_t* sample = state.row;
    const std::uint8_t* gamma = state.gamma;
    for (png_uint_32 column = 0; column < columns; ++column, sample += channels) {
        const std::size_t x = state.interlaced ? PNG_COL_FROM_PASS_COL(std::size_t{column}, pass) : column;
        const std::size_t at = rowStart + x;
        switch (state.colourType) {
            case kPngGrey: state.colours[at] = state.greys[sample[0]]; break;
            case kPngGreyAlpha:
                state.colours[at] = state.greys[sample[0]];
                state.alpha[at] = sample[1];
                break;
            case kPngTruecolour:
                state.colours[at] = Pixel{gamma[sample[2]], gamma[sample[1]], gamma[sample[0]], 0};
                break;
            case kPngTruecolourAlpha:
                state.colours[at] = Pixel{gamma[sample[2]], gamma[sample[1]], gamma[sample[0]], 0};
                state.alpha[at] = sample[3];
                break;
            case kPngPalette:
                // libpng gives black for an index past the palette.
                if (sample[0] >= state.paletteSize) {
                    state.indexPastPalette = true;
                    state.badIndex = sample[0];
                    state.badX = x;
                    state.badY = y;
                    return false;
                }
                state.colours[at] = state.paletteColours[sample[0]];
                state.indices[at] = sample[0];
                break;
            default: break;  // libpng refuses any other type in readHeader()
        }
    }
    return true;
}

// The rows are decoded one by one into the picture's own arrays, so no
// second copy of the image exists at any time.
void readRows(DecodeState& state) {
    const int passes = state.interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const PassGeometry geometry = passGeometry(state.width, state.height, state.interlaced, pass);
        if (geometry.columns == 0 || geometry.rows == 0) {
            continue;  // libpng skips empty passes too
        }
        for (png_uint_32 row = 0; row < geometry.rows; ++row) {
            png_read_row(state.png, state.row, nullptr);
            if (!storeRow(state, pass, row, geometry.columns)) {
                return;
            }
        }
    }
    png_read_end(state.png, state.info);
}

[[noreturn]] void refuseWithLibpngMessage(const ReadContext& context) {
    std::string message = context.error;
    if (context.warning[0] != '\0' && message == "Invalid IHDR data") {
        message += std::string(" (") + context.warning + ")";
    }
    refuse(Text::verbatim(message));  // libpng's own words
}

Pixel greyPixel(std::uint8_t level) { return Pixel{level, level, level, 0}; }

PngImage decodeImage(std::span<const std::uint8_t> file) {
    const Survey survey = surveyChunks(file);

    ReadContext context;
    context.data = file.data();
    context.size = file.size();
    PngReadStruct reader(context);

    DecodeState state;
    state.png = reader.png();
    state.info = reader.info();
    state.context = &context;
    state.survey = &survey;
    if (!runGuarded(reader.png(), readHeader, state)) {
        refuseWithLibpngMessage(context);
    }

    PngImage image;
    image.width = static_cast<int>(state.width);
    image.height = static_cast<int>(state.height);
    image.colourType = state.colourType;
    image.bitDepth = state.bitDepth;
    image.gamma = survey.gamma;
    for (int entry = 0; entry < state.paletteSize; ++entry) {
        const png_color& colour = state.palette[entry];
        image.palette.push_back(PngColour{colour.red, colour.green, colour.blue});
    }
    if (state.hasTransparency) {
        image.hasTransparency = true;
        const png_color_16& key = state.transparentColour;
        const auto appendSample = [&image](png_uint_16 value) {
            image.transparency.push_back(static_cast<std::uint8_t>(value >> 8));
            image.transparency.push_back(static_cast<std::uint8_t>(value & 0xFF));
        };
        if (state.colourType == kPngPalette) {
            image.transparency.assign(state.transparentAlpha,
                                      state.transparentAlpha + state.transparentCount);
        } else if (state.colourType == kPngGrey) {
            appendSample(key.gray);
        } else {
            appendSample(key.red);
            appendSample(key.green);
            appendSample(key.blue);
        }
    }

    // The picture's arrays at their full size, within the pixel budget the
    // survey checked; libpng fills them row by row.
    const std::size_t pixelCount = std::size_t{state.width} * std::size_t{state.height};
    std::vector<std::uint8_t> row;
    try {
        image.colours.resize(pixelCount);
        if (state.colourType == kPngGreyAlpha || state.colourType == kPngTruecolourAlpha) {
            image.alpha.resize(pixelCount);
        }
        if (state.colourType == kPngPalette) {
            image.paletteIndices.resize(pixelCount);
        }
        row.resize(state.rowBytes);
    } catch (const std::bad_alloc&) {
        throw pngPictureOutOfMemory(state.width, state.height);
    }

    // Grey levels (after libpng's unpacking: 0 .. 2^depth − 1) to colours.
    // The grey of colour type 4 is not gamma-corrected.
    const GammaTable gamma = makeGammaTable(image.gamma);
    std::array<Pixel, 256> greys{};
    const int greyDepth = std::min(image.bitDepth, 8);
    for (std::uint32_t level = 0; level < 256; ++level) {
        const std::uint8_t value = reduceSample(level, greyDepth);
        greys[level] = greyPixel(image.colourType == kPngGrey ? gamma[value] : value);
    }
    std::array<Pixel, 256> paletteColours{};
    for (std::size_t entry = 0; entry < image.palette.size(); ++entry) {
        const PngColour& colour = image.palette[entry];
        paletteColours[entry] = Pixel{gamma[colour.blue], gamma[colour.green], gamma[colour.red], 0};
    }

    state.row = row.data();
    state.colours = image.colours.data();
    state.alpha = image.alpha.data();
    state.indices = image.paletteIndices.data();
    state.greys = greys.data();
    state.paletteColours = paletteColours.data();
    state.gamma = gamma.data();
    if (!runGuarded(reader.png(), readRows, state)) {
        refuseWithLibpngMessage(context);
    }
    if (state.indexPastPalette) {
        refuse(TextId::PngIndexPastPalette, {Text::number(state.badIndex), Text::number(state.badX),
                                             Text::number(state.badY), Text::number(image.palette.size())});
    }
    return image;
}

}  // namespace

Failure pngPictureOutOfMemory(std::uint64_t width, std::uint64_t height) {
    return Failure(Text(TextId::NoMemoryForPngPicture, {Text::number(width), Text::number(height)}));
}

PngImage readPng(std::span<const std::uint8_t> file) {
    try {
        return decodeImage(file);
    } catch (const std::bad_alloc&) {
        throw Failure(Text(TextId::NoMemoryToReadPng));
    }
}

}  // namespace kv528
