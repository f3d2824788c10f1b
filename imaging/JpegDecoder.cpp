#include "imaging/JpegDecoder.h"

#include <string>

#include "imaging/JpegError.h"  // before jerror.h: it brings in jpeglib.h
#include <jerror.h>

#include "base/Failure.h"

namespace kv528 {
namespace {

// The whole file is in memory; running past its end means it is truncated.
// Ours returns the file in one piece, and reading past it is a warning
// (fatal here) after which libjpeg would see a fake end-of-image marker.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

constexpr long kLibraryMemoryLimit = 512L * 1024 * 1024;

void startInput(j_decompress_ptr) {}

boolean refillInput(j_decompress_ptr cinfo) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr& source = *cinfo->src;
    const auto wanted = static_cast<unsigned long>(count);
    if (wanted > source.bytes_in_buffer) {
        refillInput(cinfo);  // past the end of the file
        return;
    }
    source.next_input_byte += wanted;
    source.bytes_in_buffer -= wanted;
}

void endInput(j_decompress_ptr) {}

class Decompressor {
public:
    Decompressor() { installJpegErrors(*reinterpret_cast<j_common_ptr>(&cinfo), errors, true); }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    jpeg_source_mgr source{};
};

// Plain data for the guarded steps (see runGuarded).
struct DecodeJob {
    Decompressor* decompressor;
    BitmapView pixels;  // filled in between the two steps
};

void readHeaderStep(void* context) {
    DecodeJob& job = *static_cast<DecodeJob*>(context);
    jpeg_decompress_struct& cinfo = job.decompressor->cinfo;
    jpeg_create_decompress(&cinfo);
    cinfo.src = &job.decompressor->source;
    // A progressive file keeps all its coefficients in libjpeg's memory.
    cinfo.mem->max_memory_to_use = kLibraryMemoryLimit;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
}

void readPixelsStep(void* context) {
    DecodeJob& job = *static_cast<DecodeJob*>(context);
    jpeg_decompress_struct& cinfo = job.decompressor->cinfo;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height) {
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(job.pixels.row(static_cast<int>(cinfo.output_scanline)));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
}

}  // namespace

Bitmap decodeJpeg(std::span<const std::uint8_t> file) {
    Decompressor decompressor;
    decompressor.source.init_source = startInput;
    decompressor.source.fill_input_buffer = refillInput;
    decompressor.source.skip_input_data = skipInput;
    decompressor.source.resync_to_restart = jpeg_resync_to_restart;
    decompressor.source.term_source = endInput;
    decompressor.source.next_input_byte = file.data();
    decompressor.source.bytes_in_buffer = file.size();

    DecodeJob job{&decompressor, {}};
    if (!runGuarded(decompressor.errors, readHeaderStep, &job)) {
        throwJpegFailure(decompressor.errors);
    }
    const JDIMENSION width = decompressor.cinfo.image_width;
    const JDIMENSION height = decompressor.cinfo.image_height;
    if (width == 0 || height == 0 || width > kMaxJpegSide || height > kMaxJpegSide ||
        static_cast<long long>(width) * height > kMaxJpegPixels) {
        throw Failure(Text(TextId::JpegTooLarge, {Text::number(width), Text::number(height)}));
    }

    Bitmap pixels;
    pixels.resizeUninitialised(static_cast<int>(width), static_cast<int>(height));
    job.pixels = pixels.view();
    if (!runGuarded(decompressor.errors, readPixelsStep, &job)) {
        throwJpegFailure(decompressor.errors);
    }
    // libjpeg sets the fourth byte to 0xFF; a Bitmap, like a screen DIB, has 0.
    for (int y = 0; y < pixels.height(); ++y) {
        Pixel* row = job.pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            row[x].extra = 0;
        }
    }
    return pixels;
}

}  // namespace kv528
