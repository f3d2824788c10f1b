#include "imaging/JpegEncoder.h"

#include <algorithm>
#include <cstddef>

#include "imaging/CaptureJpegSettings.h"
#include "imaging/JpegError.h"
#include "base/Failure.h"

namespace kv528 {
namespace {

constexpr std::size_t kFirstOutputSize = 64 * 1024;
constexpr int kRowsPerCall = kCaptureJpegRowGroup;

// Destination writing into a std::vector, growing it geometrically.
struct VectorDestination {
    jpeg_destination_mgr pub;  // first member: libjpeg sees only this part
    std::vector<std::uint8_t>* out;
};

VectorDestination& destinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<VectorDestination*>(cinfo->dest);
}

// Returns false when the vector could not grow; no exception may reach libjpeg.
bool growTo(std::vector<std::uint8_t>& out, std::size_t size) noexcept {
    try {
        out.resize(size);
        return true;
    } catch (...) {
        return false;
    }
}

void startOutput(j_compress_ptr cinfo) {
    std::vector<std::uint8_t>& out = *destinationOf(cinfo).out;
    if (!growTo(out, std::max(out.capacity(), kFirstOutputSize))) {
        failOutOfMemory(*reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->dest->next_output_byte = out.data();
    cinfo->dest->free_in_buffer = out.size();
}

boolean growOutput(j_compress_ptr cinfo) {
    // libjpeg calls this only when the buffer is completely full.
    std::vector<std::uint8_t>& out = *destinationOf(cinfo).out;
    const std::size_t used = out.size();
    if (!growTo(out, used * 2)) {
        failOutOfMemory(*reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->dest->next_output_byte = out.data() + used;
    cinfo->dest->free_in_buffer = out.size() - used;
    return TRUE;
}

void finishOutput(j_compress_ptr cinfo) {
    std::vector<std::uint8_t>& out = *destinationOf(cinfo).out;
    out.resize(out.size() - cinfo->dest->free_in_buffer);  // shrinking never throws
}

// Owns the compressor; destroyed on every path, a failed one included.
class Compressor {
public:
    Compressor() { installJpegErrors(*reinterpret_cast<j_common_ptr>(&cinfo), errors, false); }
    ~Compressor() { jpeg_destroy_compress(&cinfo); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    VectorDestination destination{};
};

// Everything the guarded step needs; plain data only (see runGuarded).
struct EncodeJob {
    Compressor* compressor;
    BitmapView pixels;
};

void encodeStep(void* context) {
    EncodeJob& job = *static_cast<EncodeJob*>(context);
    jpeg_compress_struct& cinfo = job.compressor->cinfo;
    const BitmapView& pixels = job.pixels;

    jpeg_create_compress(&cinfo);
    cinfo.dest = &job.compressor->destination.pub;

    setCaptureJpegParameters(cinfo, pixels.width, pixels.height);

    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(kRowsPerCall, pixels.height - y);
        for (int i = 0; i < count; ++i) {
            rows[i] = reinterpret_cast<JSAMPROW>(pixels.row(y + i));
        }
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
}

}  // namespace

void encodeCaptureJpeg(BitmapView pixels, std::vector<std::uint8_t>& out) {
    if (pixels.empty()) {
        throw Failure("Cannot encode an empty picture as JPEG");
    }
    Compressor compressor;
    compressor.destination.pub.init_destination = startOutput;
    compressor.destination.pub.empty_output_buffer = growOutput;
    compressor.destination.pub.term_destination = finishOutput;
    compressor.destination.out = &out;

    EncodeJob job{&compressor, pixels};
    if (!runGuarded(compressor.errors, encodeStep, &job)) {
        throwJpegFailure(compressor.errors);
    }
}

}  // namespace kv528
