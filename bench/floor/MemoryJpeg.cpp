#include "MemoryJpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "imaging/CaptureJpegSettings.h"

namespace floorbench {
namespace {
constexpr int kRowsPerCall = kv528::kCaptureJpegRowGroup;
}  // namespace

struct MemoryJpeg::Codec {
    Codec() {
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
    }
    ~Codec() { jpeg_destroy_compress(&cinfo); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
};

MemoryJpeg::MemoryJpeg(int width, int height)
    : width_(width),
      height_(height),
      // More than any baseline JPEG of the picture takes, so libjpeg never
      // has to grow it.
      capacity_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 + 65536),
      output_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)),
      codec_(std::make_unique<Codec>()) {}

MemoryJpeg::~MemoryJpeg() = default;

std::size_t MemoryJpeg::encode(const std::uint8_t* top, std::ptrdiff_t stride) {
    jpeg_compress_struct& cinfo = codec_->cinfo;
    unsigned char* buffer = output_.get();
    unsigned long size = static_cast<unsigned long>(capacity_);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    kv528::setCaptureJpegParameters(cinfo, width_, height_);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(kRowsPerCall, height_ - y);
        for (int i = 0; i < count; ++i) {
            rows[i] = const_cast<JSAMPROW>(top + stride * (y + i));
        }
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    if (buffer != output_.get()) {
        // libjpeg outgrew the buffer and made its own: keep the figures honest.
        std::free(buffer);
        std::fprintf(stderr, "the JPEG outgrew its %zu-byte buffer\n", capacity_);
        std::exit(EXIT_FAILURE);
    }
    return size;
}

}  // namespace floorbench
