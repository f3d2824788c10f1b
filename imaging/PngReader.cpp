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

#include "base/Failure.h"
#include "imaging/PngSamples.h"

namespace kv528 {
namespace {

constexpr std::size_t kMessageSize = 200;
constexpr std::uint32_t kMaxChunkLength = PNG_UINT_31_MAX;

// Deflate needs at least two bits for the longest match of 258 bytes, so no
// stream inflates to more than 1032 times its size. A file whose bytes from
// the first image data on are below that share of what the header asks for
// cannot be complete; refusing it at once keeps a few bytes from costing the
// memory of a large picture.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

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
struct ChunkName {
    char text[16] = {};
};

ChunkName chunkName(const std::uint8_t* type) {
    ChunkName name;
    const bool letters = std::all_of(
        type, type + 4, [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (letters) {
        std::memcpy(name.text, type, 4);
    } else {
        std::snprintf(name.text, sizeof name.text, "0x%08X", static_cast<unsigned>(bigEndian32(type)));
    }
    return name;
}

// What the reader notes of each chunk header as libpng reads it, for what
// libpng does not check or reports without naming the cause: a chunk before
// IHDR, a file without image data, a palette longer than the bit depth
// allows (libpng truncates it), a short file; the gAMA value, which libpng
// would refuse when damaged or late; and where the image data start.
struct ChunkWatch {
    std::size_t headersRead = 0;
    std::uint8_t type[4] = {};  // of the chunk being read
    int bitDepth = 0;           // from IHDR
    int colourType = 0;
    bool seenImageData = false;
    std::size_t imageDataStart = 0;  // where the first IDAT chunk starts in the file
    std::uint32_t gamma = 0;
};

// Shared with libpng's callbacks; trivially destructible, as it lives
// beside a setjmp.
struct ReadContext {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    ChunkWatch watch;
    // A refusal of the read callback, kept as plain data (libpng jumps over
    // the frames in between) and put into words once libpng has returned.
    TextId cause = TextId::Count;
    char causeParts[2][16] = {};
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

// Ends the read from inside libpng's read callback. Only plain data here:
// png_error jumps back over this function.
[[noreturn]] void stopReading(png_structp png, ReadContext& context, TextId cause, const char* first = "",
                              const char* second = "") {
    context.cause = cause;
    std::snprintf(context.causeParts[0], sizeof context.causeParts[0], "%s", first);
    std::snprintf(context.causeParts[1], sizeof context.causeParts[1], "%s", second);
    png_error(png, "refused by the chunk walk");
}

// A chunk header that libpng is about to read; its 8 bytes are in the file.
void watchChunkHeader(png_structp png, ReadContext& context) {
    ChunkWatch& watch = context.watch;
    const std::uint8_t* chunk = context.data + context.position;
    const std::size_t left = context.size - context.position;
    const std::uint32_t length = bigEndian32(chunk);
    const std::uint8_t* type = chunk + 4;
    const bool first = watch.headersRead++ == 0;
    std::memcpy(watch.type, type, 4);
    if (length > kMaxChunkLength) {
        stopReading(png, context, TextId::PngImpossibleChunkLength, chunkName(type).text);
    }
    const bool dataInFile = length <= left - 8;
    if (first) {
        if (!isChunk(type, "IHDR")) {
            stopReading(png, context, TextId::PngFirstChunkNotHeader, chunkName(type).text);
        }
        if (length != 13) {
            stopReading(png, context, TextId::PngHeaderWrongLength);
        }
        if (dataInFile) {
            watch.bitDepth = chunk[16];
            watch.colourType = chunk[17];
        }
    } else if (isChunk(type, "IDAT")) {
        if (!watch.seenImageData) {
            watch.seenImageData = true;
            watch.imageDataStart = context.position;
        }
    } else if (isChunk(type, "gAMA")) {
        // The table applies to what is decoded after it, which is the
        // whole image only when it comes before the image data. libpng
        // skips the chunk and checks its CRC.
        if (!watch.seenImageData && length == 4 && dataInFile) {
            watch.gamma = bigEndian32(chunk + 8);
        }
    } else if (isChunk(type, "PLTE")) {
        const int depth = watch.bitDepth;
        const bool standardDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        if (watch.colourType == kPngPalette && standardDepth && length % 3 == 0 &&
            length / 3 > (1u << depth)) {
            char entries[16];
            char bits[16];
            std::snprintf(entries, sizeof entries, "%u", static_cast<unsigned>(length / 3));
            std::snprintf(bits, sizeof bits, "%d", depth);
            stopReading(png, context, TextId::PngPaletteTooLong, entries, bits);
        }
    } else if (isChunk(type, "IEND") && !watch.seenImageData) {
        stopReading(png, context, TextId::PngNoImageData);
    }
}

extern "C" void onPngRead(png_structp png, png_bytep out, std::size_t length) {
    auto& context = *static_cast<ReadContext*>(png_get_io_ptr(png));
    const std::size_t left = context.size - context.position;
    const bool chunkHeader = (png_get_io_state(png) & PNG_IO_CHUNK_HDR) != 0;
    if (length > left) {
        if (!chunkHeader) {
            stopReading(png, context, TextId::PngEndsInsideChunk, chunkName(context.watch.type).text);
        }
        if (left > 0) {
            stopReading(png, context, TextId::PngEndsInChunk);
        }
        stopReading(png, context, context.watch.headersRead == 0 ? TextId::PngNoChunks : TextId::PngNoEnd);
    }
    if (chunkHeader) {
        watchChunkHeader(png, context);
    }
    std::memcpy(out, context.data + context.position, length);
    context.position += length;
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

// The colour type an IHDR chunk at the start of the file names; any other
// start is refused as soon as libpng reads it.
int colourTypeInHeader(std::span<const std::uint8_t> file) { return file.size() > 25 ? file[25] : 0; }

// Everything libpng is told before it reads: where the bytes come from and
// how strict to be. Runs guarded, as libpng may fail any of it.
void configureStrictReading(png_structp png, ReadContext& context, int colourType) {
    png_set_read_fn(png, &context, onPngRead);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // The sides and the pixel budget are checked after the header, with
    // messages that name them; libpng's own limit would only say "Invalid
    // IHDR data".
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, 1u << 20);
    // Skip every ancillary chunk but tRNS, so a damaged iCCP, sRGB or text
    // chunk cannot fail the read; gAMA is taken as the chunk watch sees it.
    // Skipped chunks still have their CRC checked, and an unknown critical
    // chunk is still an error.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kNewerChunks[] = "cICP\0cLLI\0mDCV\0eXIf\0gAMA\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kNewerChunks, 5);
    if (colourType == kPngGreyAlpha || colourType == kPngTruecolourAlpha) {
        // These carry their own alpha; a tRNS chunk there plays no part.
        static const png_byte kTransparency[] = "tRNS";
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTransparency, 1);
    }
}

// Shared by the guarded steps and the code between them. Trivially
// destructible, as it lives beside a setjmp: what it points to is owned by
// decodeImage().
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadContext* context = nullptr;
    int headerColourType = 0;

    // From the header (readInfo).
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    int channels = 0;  // as stored; then as libpng hands them over (prepareRows)
    std::size_t rowBytes = 0;
    png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
    int paletteSize = 0;
    bool hasTransparency = false;
    png_byte transparentAlpha[PNG_MAX_PALETTE_LENGTH] = {};
    int transparentCount = 0;
    png_color_16 transparentColour = {};

    // Where readRows() puts each row: straight into the picture's pixels.
    std::uint8_t* row = nullptr;  // rowBytes, for libpng
    Pixel* pixels = nullptr;
    const Pixel* greys = nullptr;           // 256 entries: grey level to pixel
    const Pixel* paletteColours = nullptr;  // 256 entries: index to pixel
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

// The bytes the image data must inflate to: each row of each pass with its
// filter byte.
std::uint64_t inflatedSize(const DecodeState& state) {
    const std::uint64_t bitsPerPixel = std::uint64_t(state.channels) * std::uint64_t(state.bitDepth);
    std::uint64_t total = 0;
    for (int pass = 0; pass < (state.interlaced ? 7 : 1); ++pass) {
        const PassGeometry geometry = passGeometry(state.width, state.height, state.interlaced, pass);
        if (geometry.columns != 0 && geometry.rows != 0) {
            total += std::uint64_t{geometry.rows} * (1 + (geometry.columns * bitsPerPixel + 7) / 8);
        }
    }
    return total;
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

// libpng reads up to the first image data chunk: the header, the palette
// and the transparency; nothing is allocated for the picture yet.
void readInfo(DecodeState& state) {
    const png_structp png = state.png;
    const png_infop info = state.info;
    configureStrictReading(png, *state.context, state.headerColourType);
    png_read_info(png, info);
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(png, info, &state.width, &state.height, &state.bitDepth, &state.colourType, &interlace,
                 nullptr, nullptr);
    state.interlaced = interlace == PNG_INTERLACE_ADAM7;
    state.channels = png_get_channels(png, info);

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
}

// Only transforms that keep the values as they are stored: high byte of
// 16-bit samples, and one byte per sub-byte level or index. No expansion,
// no gamma: the rest is done on our side.
void prepareRows(DecodeState& state) {
    if (state.bitDepth == 16) {
        png_set_strip_16(state.png);
    }
    if (state.bitDepth < 8) {
        png_set_packing(state.png);
    }
    png_read_update_info(state.png, state.info);
    state.channels = png_get_channels(state.png, state.info);
    state.rowBytes = png_get_rowbytes(state.png, state.info);
}

// One row of one pass, from libpng's samples to the picture's pixels.
// Returns false at a palette index past the palette.
bool storeRow(DecodeState& state, int pass, png_uint_32 rowInPass, png_uint_32 columns) {
    const std::size_t y = state.interlaced ? PNG_ROW_FROM_PASS_ROW(std::size_t{rowInPass}, pass) : rowInPass;
    const std::size_t channels = static_cast<std::size_t>(state.channels);
    Pixel* const row = state.pixels + y * std::size_t{state.width};
    const std::uint8_t* sample = state.row;
    const std::uint8_t* gamma = state.gamma;
    for (png_uint_32 column = 0; column < columns; ++column, sample += channels) {
        const std::size_t x = state.interlaced ? PNG_COL_FROM_PASS_COL(std::size_t{column}, pass) : column;
        switch (state.colourType) {
            case kPngGrey: row[x] = state.greys[sample[0]]; break;
            case kPngGreyAlpha: row[x] = Pixel{sample[0], sample[0], sample[0], sample[1]}; break;
            case kPngTruecolour:
                row[x] = Pixel{gamma[sample[2]], gamma[sample[1]], gamma[sample[0]], 255};
                break;
            case kPngTruecolourAlpha:
                row[x] = Pixel{gamma[sample[2]], gamma[sample[1]], gamma[sample[0]], sample[3]};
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
                row[x] = state.paletteColours[sample[0]];
                break;
            default: break;  // libpng refuses any other type in readInfo()
        }
    }
    return true;
}

// The rows are decoded one by one into the picture's own pixels, so no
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
    if (context.cause != TextId::Count) {
        refuse(context.cause, {Text::verbatim(context.causeParts[0]), Text::verbatim(context.causeParts[1])});
    }
    std::string message = context.error;
    if (context.warning[0] != '\0' && message == "Invalid IHDR data") {
        message += std::string(" (") + context.warning + ")";
    }
    refuse(Text::verbatim(message));  // libpng's own words
}

// What the header asks for, checked before anything is allocated for the
// picture: a file of a megabyte can hold a picture of gigabytes.
void checkSize(const DecodeState& state, const ReadContext& context) {
    if (state.width > kMaxPngSide) {
        refuse(TextId::PngTooWide, {Text::number(state.width), Text::number(kMaxPngSide)});
    }
    if (state.height > kMaxPngSide) {
        refuse(TextId::PngTooHigh, {Text::number(state.height), Text::number(kMaxPngSide)});
    }
    if (std::uint64_t{state.width} * state.height > kMaxPngPixels) {
        throw Failure(Text(TextId::PngTooLarge, {Text::number(state.width), Text::number(state.height),
                                                 Text::number(kMaxPngPixels)}));
    }
    // libpng stops at the first image data chunk; whatever follows it
    // bounds the image data.
    const std::uint64_t available = context.size - context.watch.imageDataStart;
    const std::uint64_t needed = inflatedSize(state);
    if (available < needed / kMaxDeflateRatio) {
        refuse(TextId::PngImageDataShort, {Text::number(available), Text::number(needed),
                                           Text::number(state.width), Text::number(state.height)});
    }
}

PngImage decodeImage(std::span<const std::uint8_t> file) {
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        refuse(TextId::PngWrongSignature);
    }
    ReadContext context;
    context.data = file.data();
    context.size = file.size();
    PngReadStruct reader(context);

    DecodeState state;
    state.png = reader.png();
    state.info = reader.info();
    state.context = &context;
    state.headerColourType = colourTypeInHeader(file);
    if (!runGuarded(reader.png(), readInfo, state)) {
        refuseWithLibpngMessage(context);
    }
    checkSize(state, context);
    if (!runGuarded(reader.png(), prepareRows, state)) {
        refuseWithLibpngMessage(context);
    }

    PngImage image;
    image.width = static_cast<int>(state.width);
    image.height = static_cast<int>(state.height);
    image.colourType = state.colourType;
    image.bitDepth = state.bitDepth;
    image.gamma = context.watch.gamma;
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

    // The picture at its full size, within the pixel budget checked above;
    // libpng fills it row by row.
    std::vector<std::uint8_t> row;
    try {
        image.pixels.resize(std::size_t{state.width} * std::size_t{state.height});
        row.resize(state.rowBytes);
    } catch (const std::bad_alloc&) {
        throw pngPictureOutOfMemory(state.width, state.height);
    }

    // Grey levels (after libpng's unpacking: 0 .. 2^depth − 1) and palette
    // indices to pixels, alpha in the fourth byte.
    const GammaTable gamma = makeGammaTable(image.gamma);
    std::array<Pixel, 256> greys{};
    for (std::uint32_t level = 0; level < 256; ++level) {
        const std::uint8_t value = gamma[reduceSample(level, std::min(image.bitDepth, 8))];
        greys[level] = Pixel{value, value, value, 255};
    }
    std::array<Pixel, 256> paletteColours{};
    for (std::size_t entry = 0; entry < image.palette.size(); ++entry) {
        const PngColour& colour = image.palette[entry];
        const std::uint8_t alpha = entry < image.transparency.size() ? image.transparency[entry] : 255;
        paletteColours[entry] = Pixel{gamma[colour.blue], gamma[colour.green], gamma[colour.red], alpha};
    }

    state.row = row.data();
    state.pixels = image.pixels.data();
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
