#include "tests/reference/BareJpeg.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kv528::reference {

BareEncoder::BareEncoder(const Bitmap& frame) : width_(frame.width()), height_(frame.height()) {
    rgb_.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Pixel& p = frame.at(x, y);
            rgb_.insert(rgb_.end(), {p.red, p.green, p.blue});
        }
    }
    // Larger than any JPEG of the frame, so libjpeg never has to grow it.
    out_.resize(rgb_.size() + 65536);
}

std::size_t BareEncoder::encode() {
    // libjpeg's own error handler: a failure here ends the process.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = out_.data();
    unsigned long size = out_.size();
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb_.data() + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (buffer != out_.data()) {  // cannot happen with the buffer's size; keep it honest
        std::fprintf(stderr, "bare encode outgrew its buffer\n");
        std::free(buffer);
        return 0;
    }
    size_ = size;
    return size_;
}

std::vector<std::uint8_t> BareEncoder::bytes() const {
    return {out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(size_)};
}

std::vector<std::uint8_t> bareJpeg(const Bitmap& frame) {
    BareEncoder encoder(frame);
    encoder.encode();
    return encoder.bytes();
}

}  // namespace kv528::reference
